#!/usr/bin/env bash
# AVIF pieces: times tilvara-split --format avif against avifenc over the
# same tiles at the same settings (libaom, speed 6, quality 75 as the
# quantizer 16 that both take it for, 4:2:0, full range, sRGB tags, one
# thread an encoding), on all cores and on two (taskset -c 0,1), the two
# taking turns, a run each a round. avifenc runs once a tile, one after the
# other, over the 800 x 600 tiles of the 8000 x 6000 camera photo, cut
# beforehand as PNG files; ours reads the photo (JPEG quality 90), cuts and
# encodes the same pieces on its worker threads and writes its page. Each
# figure is the median wall time in seconds and peak resident memory in MB
# (/usr/bin/time -v); the sizes are the bytes of the .avif files.
#
# Usage: bench/avif.sh [runs]     (3 unless given; bench/run.sh runs it)
#   KT_BENCH_PHOTO, KT_BENCH_SIZE, TMPDIR as for bench/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/common.sh
source bench/common.sh
runs=${1:-3}

work=$(mktemp -d -t kt-avif-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
photo=$work/photo.jpg
tiles=$work/tiles
out=$work/out

kt_split_bench_setup "$photo"
kt_need_packages libavif-bin util-linux
# shellcheck disable=SC2054  # "0,1" is one argument of taskset
two_cores=(taskset -c 0,1)
if [ "$(nproc)" -lt 2 ]; then two_cores=(); fi
read -r width height < <(/usr/bin/identify -format '%w %h\n' "$photo")
mkdir -p "$tiles"
/usr/bin/convert "$photo" -crop 800x600 +repage "$tiles/t_%03d.png"
count=$(find "$tiles" -name '*.png' | wc -l)
echo "AVIF pieces of ${width}x$height, JPEG quality 90 ($(stat -c %s "$photo") bytes): $count" \
  "tiles of 800x600; $(nproc) cores; runs per figure: $runs; load at the start: $(kt_load)"

quality=75
# The quantizer of the quality, as tilvara-split and libavif map it.
quantizer=$(((100 - quality) * 63 / 100 + ((100 - quality) * 63 % 100 >= 50 ? 1 : 0)))
ours=("$KT_SPLIT" --piece 800x600 --format avif --quality "$quality" --quiet --out "$out" "$photo")
# shellcheck disable=SC2016  # the inner shell expands its own arguments
avifenc_all=(sh -c 'for t in "$1"/t_*.png; do
  avifenc -c aom -s 6 -j 1 --min "$3" --max "$3" -y 420 -r full --cicp 1/13/6 \
    --ignore-icc --ignore-exif --ignore-xmp "$t" "$2/$(basename "$t" .png).avif" >/dev/null ||
    exit 1; done' sh "$tiles" "$out" "$quantizer")

# The bytes of the .avif files one run writes.
avif_bytes() {
  rm -rf "$out" && mkdir -p "$out"
  "$@" >/dev/null
  find "$out" -name '*.avif' -printf '%s\n' | awk '{n++; b += $1} END {printf "%d %d\n", n, b}'
}
ours_size=$(avif_bytes "${ours[@]}")
avifenc_size=$(avif_bytes "${avifenc_all[@]}")
rm -rf "$out"

echo "Timing (the avifenc loop takes about a minute a run)..." >&2
rows=()
for cores in two all; do
  pin=()
  [ "$cores" = two ] && pin=("${two_cores[@]}")
  o=() a=()
  for ((i = 0; i < runs; i++)); do
    o+=("$(kt_measure 1 "$out" "${pin[@]}" "${ours[@]}")")
    a+=("$(kt_measure 1 "$out" "${pin[@]}" "${avifenc_all[@]}")")
  done
  rows+=("$cores|$(kt_median_figures "${o[@]}")|$(kt_median_figures "${a[@]}")|$(kt_load)")
done

echo
fmt="%-6s | %7s %9s %11s | %7s %9s | %5s\n"
# shellcheck disable=SC2059  # the format is ours
printf "$fmt" cores "ours s" "avifenc s" "ours/avifenc" "ours MB" "avifenc MB" load
for r in "${rows[@]}"; do
  IFS='|' read -r cores o a load <<<"$r"
  read -r os om <<<"$o"
  read -r as am <<<"$a"
  # shellcheck disable=SC2059
  printf "$fmt" "$cores" "$os" "$as" "$(awk -v x="$os" -v y="$as" 'BEGIN {printf "%.2f", x / y}')" \
    "$om" "$am" "$load"
done
read -r on ob <<<"$ours_size"
read -r an ab <<<"$avifenc_size"
echo
echo "files and bytes: ours $on $ob, avifenc $an $ab," \
  "ours/avifenc $(awk -v x="$ob" -v y="$ab" 'BEGIN {printf "%.4f", x / y}')"
IFS='|' read -r _ two_o two_a _ <<<"${rows[0]}"
awk -v o="${two_o%% *}" -v a="${two_a%% *}" -v so="$ob" -v sa="$ab" 'BEGIN {
  r = o / a; s = so / sa; d = (s > 1 ? s - 1 : 1 - s)
  printf "Target AVIF time <= 0.6 x the avifenc loop on two cores: %.2f, %s; size within 3%% of it: %.3f, %s\n",
    r, (r <= 0.6 ? "met" : "NOT MET"), s, (d <= 0.03 ? "met" : "NOT MET") }'
cat <<EOF

ours: tilvara-split --piece 800x600 --format avif --quality $quality
avifenc: avifenc -c aom -s 6 -j 1 --min $quantizer --max $quantizer -y 420 -r full
  --cicp 1/13/6 --ignore-icc --ignore-exif --ignore-xmp, once a tile, in turns
load: one-minute load average when the row was done.
EOF
