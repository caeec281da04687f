#!/usr/bin/env bash
# Deep-zoom pyramids: times tilvara-split --page zoom against vips dzsave
# with the same settings (tiles of 256 pixels, no overlap, JPEG quality 75)
# on the 8000 x 6000 camera photo and on a 32000 x 32000 picture (1 GP, made
# from the photo by libvips, as bench/stream.sh makes its own; both JPEG
# quality 90), on all cores and on two (taskset -c 0,1), the two commands
# taking turns, a run each a round. Each figure is the median wall time in
# seconds and peak resident memory in MB (/usr/bin/time -v); files and bytes
# are those of the pyramid (NAME.dzi and NAME_files; dzsave's
# vips-properties.xml aside), and ours besides writes its page, its picture
# for browsers without script and the viewer's files. Also says whether the
# two pyramids hold the same list of tiles.
#
# Usage: bench/zoom.sh [runs]     (3 unless given; bench/run.sh runs it)
#   KT_BENCH_PHOTO, KT_BENCH_SIZE, TMPDIR as for bench/run.sh
#   KT_ZOOM_BIG=WxH       the large picture (default 32000x32000; "" for none)
#   KT_ZOOM_BIG_RUNS=n    runs per figure of the large picture (default 1: a
#                         run of each takes a minute or more)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/common.sh
source bench/common.sh
runs=${1:-3}
big_size=${KT_ZOOM_BIG-32000x32000}
big_runs=${KT_ZOOM_BIG_RUNS:-1}

work=$(mktemp -d -t kt-zoom-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
photo=$work/photo.jpg
out=$work/out

kt_split_bench_setup "$photo"
kt_need_packages libvips-tools util-linux
# shellcheck disable=SC2054  # "0,1" is one argument of taskset
two_cores=(taskset -c 0,1)
if [ "$(nproc)" -lt 2 ]; then two_cores=(); fi
echo "Deep-zoom pyramids, pictures JPEG quality 90; $(nproc) cores;" \
  "load at the start: $(kt_load)"

# The pyramid's files and bytes in FOLDER for the picture NAME: NAME.dzi and
# the tiles.
pyramid() {
  find "$1/$2.dzi" "$1/$2_files" -type f ! -name vips-properties.xml -printf '%s\n' |
    awk '{n++; b += $1} END {printf "%d %d\n", n, b}'
}
tiles() { (cd "$1/$2_files" && find . -type f ! -name vips-properties.xml | sort); }

# Of the full-resolution tiles in FOLDER of PICTURE (WIDTH x HEIGHT), the
# corners, the edges' middles and one inside: "N of N" identical to
# jpegtran's crop.
lossless_sample() {
  local folder=$1 picture=$2 width=$3 height=$4 top same=0 n=0 c r x y w h
  top=$(find "$folder" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort -n | tail -1)
  local last_c=$(((width - 1) / 256)) last_r=$(((height - 1) / 256))
  for c in 0 $((last_c / 2)) "$last_c"; do
    for r in 0 $((last_r / 2)) "$last_r"; do
      x=$((c * 256)) y=$((r * 256))
      w=$((width - x < 256 ? width - x : 256)) h=$((height - y < 256 ? height - y : 256))
      n=$((n + 1))
      jpegtran -crop "${w}x$h+$x+$y" -copy none "$picture" | cmp -s - "$folder/$top/${c}_$r.jpg" &&
        same=$((same + 1))
    done
  done
  echo "$same of $n"
}

rows=() checks=()
# bench_picture PICTURE RUNS: rows of the table for each of all cores and two.
bench_picture() {
  local picture=$1 n=$2 name width height
  name=$(basename "$picture" .jpg)
  width=$(vipsheader -f width "$picture") height=$(vipsheader -f height "$picture")
  local ours=("$KT_SPLIT" --page zoom --tile 256 --overlap 0 --quality 75 --quiet --out "$out"
    "$picture")
  local lossless=("$KT_SPLIT" --page zoom --lossless --tile 256 --overlap 0 --quality 75 --quiet
    --out "$out" "$picture")
  local vips=(vips dzsave "$picture" "$out/$name" --tile-size 256 --overlap 0
    --suffix '.jpg[Q=75]')

  # Each once for its files, which the timed runs do not keep.
  rm -rf "$out" && mkdir -p "$out"
  "${ours[@]}" >/dev/null
  local ours_files ours_tiles vips_files vips_tiles same
  ours_files=$(pyramid "$out/$name" "$name")
  ours_tiles=$(tiles "$out/$name" "$name")
  rm -rf "$out" && mkdir -p "$out"
  "${lossless[@]}" >/dev/null
  local lossless_files lossless_same=same
  lossless_files=$(pyramid "$out/$name" "$name")
  [ "$(tiles "$out/$name" "$name")" = "$ours_tiles" ] || lossless_same=DIFFERENT
  checks+=("${width}x$height: $(lossless_sample "$out/$name/${name}_files" "$picture" "$width" \
    "$height") full-resolution tiles checked are the bytes of jpegtran -crop -copy none")
  rm -rf "$out" && mkdir -p "$out"
  "${vips[@]}"
  vips_files=$(pyramid "$out" "$name")
  vips_tiles=$(tiles "$out" "$name")
  rm -rf "$out"
  same=same
  [ "$ours_tiles" = "$vips_tiles" ] || same=DIFFERENT

  echo "Timing ${width}x$height..." >&2
  local cores pin i o v l
  for cores in all two; do
    pin=()
    [ "$cores" = two ] && pin=("${two_cores[@]}")
    o=() v=() l=()
    for ((i = 0; i < n; i++)); do
      o+=("$(kt_measure 1 "$out" "${pin[@]}" "${ours[@]}")")
      l+=("$(kt_measure 1 "$out" "${pin[@]}" "${lossless[@]}")")
      v+=("$(kt_measure 1 "$out" "${pin[@]}" "${vips[@]}")")
    done
    rows+=("${width}x$height|$cores|ours|$(kt_median_figures "${o[@]}")|$(kt_median_figures "${v[@]}")|$ours_files|$vips_files|$same|$n|$(kt_load)")
    rows+=("${width}x$height|$cores|lossless|$(kt_median_figures "${l[@]}")|$(kt_median_figures "${v[@]}")|$lossless_files|$vips_files|$lossless_same|$n|$(kt_load)")
  done
}

bench_picture "$photo" "$runs"
if [ -n "$big_size" ]; then
  big=$work/big.jpg
  kt_make_big "$photo" "$big" "${big_size%x*}" "${big_size#*x}"
  bench_picture "$big" "$big_runs"
  rm -f "$big"
fi

echo
fmt="%-11s %-5s %-8s | %7s %7s %9s | %7s %7s %7s | %6s %6s | %10s %10s | %-9s | %4s | %s\n"
# shellcheck disable=SC2059  # the format is ours
printf "$fmt" picture cores run "ours s" "vips s" "ours/vips" "ours MB" "vips MB" "MB/vips" files "" \
  bytes "" tiles runs load
for r in "${rows[@]}"; do
  IFS='|' read -r picture cores run o v of vf same n load <<<"$r"
  read -r os om <<<"$o"
  read -r vs vm <<<"$v"
  read -r ofn ofb <<<"$of"
  read -r vfn vfb <<<"$vf"
  # shellcheck disable=SC2059
  printf "$fmt" "$picture" "$cores" "$run" "$os" "$vs" \
    "$(awk -v a="$os" -v b="$vs" 'BEGIN {printf "%.2f", a / b}')" "$om" "$vm" \
    "$(awk -v a="$om" -v b="$vm" 'BEGIN {printf "%.2f", a / b}')" "$ofn" "$vfn" "$ofb" "$vfb" \
    "$same" "$n" "$load"
done
echo
printf '%s\n' "${checks[@]}"
cat <<'EOF'

files and bytes: ours, then vips; tiles: whether both wrote the same list of tiles
ours: tilvara-split --page zoom --tile 256 --overlap 0 --quality 75
lossless: the same with --lossless, the full-resolution level cut from the JPEG data
vips: vips dzsave --tile-size 256 --overlap 0 --suffix .jpg[Q=75]
Targets: ours s <= 0.5 x vips on all cores and on two; ours MB <= vips MB;
  the 1 GP picture: ours s <= 0.5 x vips, ours MB <= 512;
  lossless s <= 0.3 x vips;
  the same list of tiles, each decoding to the size of its dzsave counterpart.
EOF
