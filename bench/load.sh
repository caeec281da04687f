#!/usr/bin/env bash
# Compares the time our loader takes for an 8000 x 6000 JPEG (quality 90)
# with libjpeg's own djpeg on the same file; the target is at most 1.5 times
# djpeg. The picture is made from the largest camera photo of an installed
# wallpaper package (for example: apt-get install mate-backgrounds), else
# from a synthetic photo-like picture (python3-pil). Also times the bitmap
# reader on the same picture as a 24-bit BMP, for information, the same
# JPEG data with an EXIF orientation of 6 (turned a quarter as it loads;
# the target is at most 1.3 times the plain load), and the PNG reader on
# the picture as a PNG against pngtopnm and Pillow.
# Usage: bench/load.sh [runs]   (KT_BENCH_PHOTO=file picks the source photo)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/common.sh
source bench/common.sh
runs=${1:-7}

cmake --preset default >/dev/null
cmake --build --preset default -j2 --target tilvara_bench >/dev/null

work=$(mktemp -d "${TMPDIR:-/dev/shm}/kt-load-bench.XXXXXX" 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
jpeg=$work/big.jpg

photo=${KT_BENCH_PHOTO:-$(kt_pick_photo)}
if [ -n "$photo" ]; then
  echo "Source: $photo, scaled to 8000x6000"
  kt_make_photo "$photo" "$jpeg"
else
  echo "Source: synthetic (no wallpaper photo installed)"
  /usr/bin/python3 - "$jpeg" <<'PY'
import sys
from PIL import Image, ImageChops, ImageFilter
W, H = 8000, 6000
# Soft colour areas from blurred coarse noise, with fine grain on top.
channels = [Image.effect_noise((W // 32, H // 32), 90).filter(ImageFilter.GaussianBlur(4))
            .resize((W, H), Image.BICUBIC) for _ in range(3)]
grain = Image.effect_noise((W, H), 12)
Image.merge("RGB", [ImageChops.add(c, grain, 1.0, -128) for c in channels]).save(
    sys.argv[1], quality=90)
PY
fi
/usr/bin/python3 -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2])' \
  "$jpeg" "$work/big.bmp"
echo "File: $(stat -c %s "$jpeg") bytes, $(identify -format '%wx%h' "$jpeg")"
# The same file with an APP1 EXIF block saying "turn a quarter clockwise"
# put after its start marker; the compressed data are untouched.
/usr/bin/python3 - "$jpeg" "$work/oriented.jpg" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
tiff = b"II*\x00" + struct.pack("<IH", 8, 1) + struct.pack("<HHIHH", 0x0112, 3, 1, 6, 0) + b"\0" * 4
block = b"Exif\x00\x00" + tiff
open(sys.argv[2], "wb").write(data[:2] + b"\xff\xe1" + struct.pack(">H", len(block) + 2) + block + data[2:])
PY

djpeg_ms=$(for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  djpeg -outfile /dev/null "$jpeg"
  echo $(( ($(date +%s%N) - start) / 1000 ))
done | kt_median | awk '{printf "%.1f", $1 / 1000}')

bench_median() {
  build/bench/tilvara_bench --benchmark_filter="^$1/" --benchmark_repetitions="$runs" \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, -v name="\"$1/real_time_median\"" '$1 == name {printf "%.1f", $3}'
}
ours_ms=$(KT_BENCH_JPEG=$jpeg bench_median BM_LoadJpeg)
bmp_ms=$(KT_BENCH_BMP=$work/big.bmp bench_median BM_LoadBmp)
oriented_ms=$(KT_BENCH_JPEG=$work/oriented.jpg bench_median BM_LoadJpeg)

echo "djpeg -outfile /dev/null:  $djpeg_ms ms (median of $runs)"
echo "our JPEG load:             $ours_ms ms (median of $runs)"
echo "our 24-bit BMP load:       $bmp_ms ms (median of $runs)"
echo "our oriented JPEG load:    $oriented_ms ms (median of $runs; EXIF orientation 6)"

# The same picture as an 8-bit RGB PNG (Pillow's default compression),
# against netpbm's pngtopnm and Pillow's decoding; target at most 1.2 times
# the faster of the two.
/usr/bin/python3 -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2])' \
  "$jpeg" "$work/big.png"
png_ms=$(KT_BENCH_PNG=$work/big.png bench_median BM_LoadPng)
pngtopnm_ms=$(for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  pngtopnm "$work/big.png" >/dev/null
  echo $(( ($(date +%s%N) - start) / 1000 ))
done | kt_median | awk '{printf "%.1f", $1 / 1000}')
pil_ms=$(/usr/bin/python3 - "$work/big.png" "$runs" <<'PY'
import statistics, sys, time
from PIL import Image
times = []
for _ in range(int(sys.argv[2])):
    start = time.perf_counter()
    Image.open(sys.argv[1]).load()
    times.append(time.perf_counter() - start)
print("%.1f" % (statistics.median(times) * 1000))
PY
)
echo "PNG: $(stat -c %s "$work/big.png") bytes"
echo "pngtopnm >/dev/null:       $pngtopnm_ms ms (median of $runs)"
echo "Pillow open + load:        $pil_ms ms (median of $runs)"
echo "our PNG load:              $png_ms ms (median of $runs)"
awk -v o="$png_ms" -v a="$pngtopnm_ms" -v b="$pil_ms" 'BEGIN {
  f = a < b ? a : b; r = o / f
  printf "ratio ours/faster of pngtopnm and Pillow: %.2f (target <= 1.20): %s\n", r,
    (r <= 1.2 ? "met" : "NOT MET") }'
if [ -z "$ours_ms" ]; then echo "The benchmark gave no time" >&2; exit 1; fi
awk -v o="$ours_ms" -v d="$djpeg_ms" -v t="$oriented_ms" 'BEGIN {
  r = o / d; printf "ratio ours/djpeg: %.2f (target <= 1.50): %s\n", r, (r <= 1.5 ? "met" : "NOT MET");
  q = t / o; printf "ratio oriented/plain load: %.2f (target <= 1.30): %s\n", q, (q <= 1.3 ? "met" : "NOT MET");
  exit (r <= 1.5 && q <= 1.3 ? 0 : 1) }'
