#!/usr/bin/env bash
# Pieces for several densities: the resampler that makes the 1x pieces
# (swscale's Lanczos filter over each 800 x 600 piece of the 8000 x 6000
# camera photo, bench/resample_bench.cpp, as many threads as cores) against
# vips resize 0.5 --kernel lanczos3 of the whole picture (from and to vips's
# own uncompressed format, so that it is mostly the resampling), on all
# cores and on two (taskset -c 0,1), taking turns; then tilvara-split
# --density 2 against --density 1 (the responsive page, 800 x 600 pieces at
# the picture's own size, JPEG quality 75); and the PSNR of the 1x pieces
# (PNG) against vips resize of the same areas.
#
# Usage: bench/density.sh [runs]     (3 unless given; bench/run.sh runs it)
#   KT_BENCH_PHOTO, KT_BENCH_SIZE, TMPDIR as for bench/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/common.sh
source bench/common.sh
runs=${1:-3}

work=$(mktemp -d -t kt-density-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
photo=$work/photo.jpg
out=$work/out

kt_split_bench_setup "$photo"
kt_need_packages libvips-tools util-linux
cmake --build --preset default -j2 --target tilvara_bench >/dev/null
bench=$PWD/build/bench/tilvara_bench
[ -x "$bench" ] || bench=$PWD/build/tilvara_bench
# shellcheck disable=SC2054  # "0,1" is one argument of taskset
two_cores=(taskset -c 0,1)
if [ "$(nproc)" -lt 2 ]; then two_cores=(); fi
cores=$(nproc)
vips copy "$photo" "$work/photo.v"
read -r width height < <(/usr/bin/identify -format '%w %h\n' "$photo")
echo "Densities on ${width}x$height, JPEG quality 90; $cores cores; runs per figure: $runs;" \
  "load at the start: $(kt_load)"

# The resampler's wall time in seconds with THREADS threads.
resampler() {
  KT_BENCH_RESAMPLE=$photo "${@:2}" "$bench" --benchmark_filter="BM_ResampleHalf/$1/" \
    --benchmark_format=csv 2>/dev/null |
    awk -F, '/BM_ResampleHalf/ {printf "%.3f\n", $3 / 1000}'
}
median_of() { printf '%s\n' "$@" | kt_median; }

echo "Timing..." >&2
fmt="%-6s | %9s %9s %7s | %9s %9s %7s | %s\n"
# shellcheck disable=SC2059  # the format is ours
printf "$fmt" cores "resample" "vips" "ratio" "2x split" "1x split" "ratio" load
for which in all two; do
  pin=() threads=$cores
  [ "$which" = two ] && pin=("${two_cores[@]}") threads=2
  # The benchmark has 1, 2, 4, 8 and 16 threads; the nearest below.
  for t in 16 8 4 2 1; do [ "$t" -le "$threads" ] && threads=$t && break; done
  r=() v=() d2=() d1=()
  for ((i = 0; i < runs; i++)); do
    r+=("$(resampler "$threads" "${pin[@]}")")
    v+=("$(kt_measure 1 "$out" "${pin[@]}" vips resize "$work/photo.v" "$out/half.v" 0.5 \
      --kernel lanczos3 | cut -d' ' -f1)")
    d2+=("$(kt_measure 1 "$out" "${pin[@]}" "$KT_SPLIT" --page responsive --density 2 \
      --piece 800x600 --remainder --quality 75 --quiet --out "$out" "$photo" | cut -d' ' -f1)")
    d1+=("$(kt_measure 1 "$out" "${pin[@]}" "$KT_SPLIT" --page responsive --density 1 \
      --piece 800x600 --remainder --quality 75 --quiet --out "$out" "$photo" | cut -d' ' -f1)")
  done
  rs=$(median_of "${r[@]}") vs=$(median_of "${v[@]}")
  s2=$(median_of "${d2[@]}") s1=$(median_of "${d1[@]}")
  # shellcheck disable=SC2059
  printf "$fmt" "$which" "$rs" "$vs" "$(awk -v a="$rs" -v b="$vs" 'BEGIN {printf "%.2f", a / b}')" \
    "$s2" "$s1" "$(awk -v a="$s2" -v b="$s1" 'BEGIN {printf "%.2f", a / b}')" "$(kt_load)"
done

# The 1x pieces against vips resize of the same areas, a row of them.
mkdir -p "$out" "$work/ref"
"$KT_SPLIT" --page responsive --density 2 --piece 800x600 --remainder --format png --quiet \
  --out "$out" "$photo" >/dev/null
worst=
for ((c = 1; c <= (width + 799) / 800; c++)); do
  left=$(((c - 1) * 800))
  w=$((width - left < 800 ? width - left : 800))
  vips crop "$work/photo.v" "$work/ref/area.v" "$left" 0 "$w" 600
  vips resize "$work/ref/area.v" "$work/ref/ref_$c.png" 0.5 --kernel lanczos3
  p=$(/usr/bin/compare -metric PSNR "$work/ref/ref_$c.png" "$out/photo/photo_${c}_1.png" null: 2>&1 || true)
  worst=$(awk -v a="$p" -v b="${worst:-999}" 'BEGIN {print (a < b ? a : b)}')
done
echo
echo "1x pieces of the first row against vips resize 0.5 --kernel lanczos3 of their areas:" \
  "lowest PSNR $worst dB"
cat <<'EOT'

resample: swscale Lanczos over every 800 x 600 piece to half its size (bench/resample_bench.cpp)
vips: vips resize photo.v half.v 0.5 --kernel lanczos3
2x split: tilvara-split --page responsive --density 2 --piece 800x600 --remainder --quality 75
1x split: the same with --density 1
Targets: resample <= 1.0 x vips; 2x split <= 1.6 x 1x split; PSNR >= 40 dB.
EOT
