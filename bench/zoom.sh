#!/usr/bin/env bash
# Deep-zoom pyramids: times tilvara-split --page zoom against vips dzsave
# with the same settings (tiles of 256 pixels, no overlap, JPEG quality 75)
# on the 8000 x 6000 camera photo (JPEG quality 90), on all cores and on two
# (taskset -c 0,1), the two commands taking turns, a run each a round. Each
# figure is the median wall time in seconds and peak resident memory in MB
# (/usr/bin/time -v); files and bytes are those of the pyramid (NAME.dzi and
# NAME_files; dzsave's vips-properties.xml aside), and ours besides writes
# its page, its picture for browsers without script and the viewer's files.
# Also says whether the two pyramids hold the same list of tiles.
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
vips=(vips dzsave "$photo" "$out/photo" --tile-size 256 --overlap 0 --suffix '.jpg[Q=75]')

# The pyramid's files and bytes in FOLDER: NAME.dzi and the tiles.
pyramid() {
  find "$1/photo.dzi" "$1/photo_files" -type f ! -name vips-properties.xml -printf '%s\n' |
    awk '{n++; b += $1} END {printf "%d %d\n", n, b}'
}
tiles() { (cd "$1/photo_files" && find . -type f ! -name vips-properties.xml | sort); }

# Each once for its files, which the timed runs do not keep.
mkdir -p "$out"
"${ours[@]}" >/dev/null
ours_files=$(pyramid "$out/photo")
ours_tiles=$(tiles "$out/photo")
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
rows=()
for cores in all two; do
  pin=()
  [ "$cores" = two ] && pin=("${two_cores[@]}")
  o=() v=()
  for ((i = 0; i < runs; i++)); do
    o+=("$(kt_measure 1 "$out" "${pin[@]}" "${ours[@]}")")
    v+=("$(kt_measure 1 "$out" "${pin[@]}" "${vips[@]}")")
  done
  rows+=("$cores|$(median_of "${o[@]}")|$(median_of "${v[@]}")|$(kt_load)")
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
echo
echo "ours and vips: $same (files and bytes: ours, then vips)"
cat <<'EOF'

ours: tilvara-split --page zoom --tile 256 --overlap 0 --quality 75
vips: vips dzsave --tile-size 256 --overlap 0 --suffix .jpg[Q=75]
Targets: ours s <= 0.5 x vips on all cores and on two; ours MB <= vips MB;
  the same list of tiles, each decoding to the size of its dzsave counterpart.
EOF
