#!/usr/bin/env bash
# Deep-zoom pyramids: times tilvara-split --page zoom against vips dzsave
# with the same settings (tiles of 256 pixels, no overlap, JPEG quality 75)
# on the 8000 x 6000 camera photo (JPEG quality 90), on all cores and on two
# (taskset -c 0,1), the two commands taking turns, a run each a round. Each
# figure is the median wall time in seconds and peak resident memory in MB
# (/usr/bin/time -v); files and bytes are those of the pyramid (NAME.dzi and
# NAME_files; dzsave's vips-properties.xml aside), and ours besides writes
# its page, its picture for browsers without script and the viewer's files.
# Also says whether the two pyramids hold the same list of tiles. A row
# "lossless" times ours with --lossless (the full-resolution level cut from
# the photo's JPEG data) in the same turns, and checks a sample of its
# full-resolution tiles against jpegtran -crop WxH+X+Y -copy none.
#
# Usage: bench/zoom.sh [runs]     (3 unless given; bench/run.sh runs it)
#   KT_BENCH_PHOTO, KT_BENCH_SIZE, TMPDIR as for bench/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/common.sh
source bench/common.sh
runs=${1:-3}

work=$(mktemp -d -t kt-zoom-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
photo=$work/photo.jpg
out=$work/out

kt_split_bench_setup "$photo"
kt_need_packages libvips-tools util-linux
# shellcheck disable=SC2054  # "0,1" is one argument of taskset
two_cores=(taskset -c 0,1)
if [ "$(nproc)" -lt 2 ]; then two_cores=(); fi
read -r width height < <(/usr/bin/identify -format '%w %h\n' "$photo")
echo "Deep-zoom pyramid of ${width}x$height, JPEG quality 90 ($(stat -c %s "$photo") bytes);" \
  "$(nproc) cores; runs per figure: $runs; load at the start: $(kt_load)"

ours=("$KT_SPLIT" --page zoom --tile 256 --overlap 0 --quality 75 --quiet --out "$out" "$photo")
lossless=("$KT_SPLIT" --page zoom --lossless --tile 256 --overlap 0 --quality 75 --quiet --out "$out"
  "$photo")
vips=(vips dzsave "$photo" "$out/photo" --tile-size 256 --overlap 0 --suffix '.jpg[Q=75]')

# The pyramid's files and bytes in FOLDER: NAME.dzi and the tiles.
pyramid() {
  find "$1/photo.dzi" "$1/photo_files" -type f ! -name vips-properties.xml -printf '%s\n' |
    awk '{n++; b += $1} END {printf "%d %d\n", n, b}'
}
tiles() { (cd "$1/photo_files" && find . -type f ! -name vips-properties.xml | sort); }
# Of the full-resolution tiles in FOLDER, the corners, the edges' middles and
# one inside: "N of N identical to jpegtran's crop".
lossless_sample() {
  local top same=0 n=0 c r x y w h
  top=$(find "$1" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort -n | tail -1)
  local last_c=$(((width - 1) / 256)) last_r=$(((height - 1) / 256))
  for c in 0 $((last_c / 2)) "$last_c"; do
    for r in 0 $((last_r / 2)) "$last_r"; do
      x=$((c * 256)) y=$((r * 256))
      w=$((width - x < 256 ? width - x : 256)) h=$((height - y < 256 ? height - y : 256))
      n=$((n + 1))
      jpegtran -crop "${w}x$h+$x+$y" -copy none "$photo" | cmp -s - "$1/$top/${c}_$r.jpg" &&
        same=$((same + 1))
    done
  done
  echo "$same of $n"
}

# Each once for its files, which the timed runs do not keep.
mkdir -p "$out"
"${ours[@]}" >/dev/null
ours_files=$(pyramid "$out/photo")
ours_tiles=$(tiles "$out/photo")
rm -rf "$out" && mkdir -p "$out"
"${lossless[@]}" >/dev/null
lossless_files=$(pyramid "$out/photo")
lossless_tiles=$(tiles "$out/photo")
lossless_checked=$(lossless_sample "$out/photo/photo_files")
rm -rf "$out" && mkdir -p "$out"
"${vips[@]}"
vips_files=$(pyramid "$out")
vips_tiles=$(tiles "$out")
rm -rf "$out"
if [ "$ours_tiles" = "$vips_tiles" ]; then
  same="the same list of tiles"
else
  same="DIFFERENT lists of tiles"
fi

median_of() {
  local seconds mb
  seconds=$(printf '%s\n' "$@" | awk '{print $1}' | kt_median)
  mb=$(printf '%s\n' "$@" | awk '{print $2}' | kt_median)
  echo "$seconds $mb"
}

echo "Timing..." >&2
rows=() lossless_rows=()
for cores in all two; do
  pin=()
  [ "$cores" = two ] && pin=("${two_cores[@]}")
  o=() v=() l=()
  for ((i = 0; i < runs; i++)); do
    o+=("$(kt_measure 1 "$out" "${pin[@]}" "${ours[@]}")")
    v+=("$(kt_measure 1 "$out" "${pin[@]}" "${vips[@]}")")
    l+=("$(kt_measure 1 "$out" "${pin[@]}" "${lossless[@]}")")
  done
  rows+=("$cores|$(median_of "${o[@]}")|$(median_of "${v[@]}")|$(kt_load)")
  lossless_rows+=("$cores|$(median_of "${l[@]}")|$(median_of "${v[@]}")")
done

echo
fmt="%-6s | %7s %7s %9s | %7s %7s %7s | %5s %5s | %9s %9s | %s\n"
# shellcheck disable=SC2059  # the format is ours
printf "$fmt" cores "ours s" "vips s" "ours/vips" "ours MB" "vips MB" "MB/vips" files "" bytes "" load
read -r of ob <<<"$ours_files"
read -r vf vb <<<"$vips_files"
for r in "${rows[@]}"; do
  IFS='|' read -r cores o v load <<<"$r"
  read -r os om <<<"$o"
  read -r vs vm <<<"$v"
  # shellcheck disable=SC2059
  printf "$fmt" "$cores" "$os" "$vs" "$(awk -v a="$os" -v b="$vs" 'BEGIN {printf "%.2f", a / b}')" \
    "$om" "$vm" "$(awk -v a="$om" -v b="$vm" 'BEGIN {printf "%.2f", a / b}')" "$of" "$vf" "$ob" \
    "$vb" "$load"
done
echo "with --lossless (ours):"
read -r lf lb <<<"$lossless_files"
for r in "${lossless_rows[@]}"; do
  IFS='|' read -r cores l v <<<"$r"
  read -r ls lm <<<"$l"
  read -r vs vm <<<"$v"
  # shellcheck disable=SC2059
  printf "$fmt" "$cores" "$ls" "$vs" "$(awk -v a="$ls" -v b="$vs" 'BEGIN {printf "%.2f", a / b}')" \
    "$lm" "$vm" "$(awk -v a="$lm" -v b="$vm" 'BEGIN {printf "%.2f", a / b}')" "$lf" "$vf" "$lb" "$vb" ""
done
echo
echo "ours and vips: $same (files and bytes: ours, then vips)"
cat <<'EOF'

ours: tilvara-split --page zoom --tile 256 --overlap 0 --quality 75
vips: vips dzsave --tile-size 256 --overlap 0 --suffix .jpg[Q=75]
Targets: ours s <= 0.5 x vips on all cores and on two; ours MB <= vips MB;
  the same list of tiles, each decoding to the size of its dzsave counterpart.
EOF
if [ "$lossless_tiles" = "$vips_tiles" ]; then lossless_same="the same"; else lossless_same="a DIFFERENT"; fi
cat <<EOF
lossless: ours with --lossless, its full-resolution level cut from the photo's JPEG data:
  $lossless_checked full-resolution tiles checked are the bytes of jpegtran -crop -copy none,
  and it holds $lossless_same list of tiles as vips.
Target: lossless s <= 0.3 x vips on all cores and on two.
EOF
