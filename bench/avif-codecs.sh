#!/usr/bin/env bash
# The AV1 encoders of Debian's libavif side by side, as avifenc runs them
# over the same photo tiles at the settings of tilvara-split's AVIF pieces
# (speed 6, quantizer 16 for quality 75, 4:2:0, full range, one thread):
# the time of the loop over the tiles, their bytes and the mean PSNR of
# what avifdec decodes against the tiles (ImageMagick's compare). This is
# how the encoder of the AVIF pieces was chosen; bench/run.sh does not run
# it.
#
# Usage: bench/avif-codecs.sh [tiles]   (10 unless given)
#   KT_BENCH_PHOTO, KT_BENCH_SIZE (default 4000x3000 here), TMPDIR as for bench/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/common.sh
source bench/common.sh
count=${1:-10}

work=$(mktemp -d -t kt-avif-codecs.XXXXXX)
trap 'rm -rf "$work"' EXIT
KT_BENCH_SIZE=${KT_BENCH_SIZE:-4000x3000} kt_split_bench_setup "$work/photo.jpg"
kt_need_packages libavif-bin
mkdir -p "$work/tiles" "$work/out"
/usr/bin/convert "$work/photo.jpg" -crop 800x600 +repage "$work/tiles/t_%03d.png"
mapfile -t tiles < <(find "$work/tiles" -name '*.png' | sort | head -n "$count")
echo "avifenc $(avifenc --version | head -1)"
echo "${#tiles[@]} tiles of 800x600; $(nproc) cores; load at the start: $(kt_load)"
printf '%-6s | %8s | %10s | %9s | %5s\n' codec seconds bytes "PSNR dB" load
for codec in aom rav1e svt; do
  rm -f "$work/out"/*
  start=$(date +%s%N)
  for t in "${tiles[@]}"; do
    avifenc -c "$codec" -s 6 -j 1 --min 16 --max 16 -y 420 -r full --cicp 1/13/6 \
      --ignore-icc --ignore-exif --ignore-xmp "$t" "$work/out/$(basename "$t" .png).avif" \
      >/dev/null 2>&1
  done
  end=$(date +%s%N)
  bytes=$(find "$work/out" -name '*.avif' -printf '%s\n' | awk '{b += $1} END {print b}')
  psnr=$(for t in "${tiles[@]}"; do
    a="$work/out/$(basename "$t" .png).avif"
    avifdec "$a" "$a.png" >/dev/null
    /usr/bin/compare -metric PSNR "$t" "$a.png" null: 2>&1 || true
    echo
  done | awk 'NF {s += $1; n++} END {printf "%.2f", s / n}')
  printf '%-6s | %8.2f | %10d | %9s | %5s\n' "$codec" "$(((end - start) / 1000000))e-3" \
    "$bytes" "$psnr" "$(kt_load)"
done
