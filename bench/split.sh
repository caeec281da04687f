#!/usr/bin/env bash
# Times tilvara-split on an 8000 x 6000 JPEG photo against libjpeg's own
# tools, with the peak memory of each run:
#   100 and 10,000 JPEG pieces (quality 75) against the single-threaded bound
#   djpeg + cjpeg -quality 75 -baseline of the same picture (targets: 100
#   pieces at most 0.60 s and 0.7 x the bound, 10,000 pieces 0.7 x the bound);
#   100 BMP pieces against djpeg -bmp writing the picture as one BMP file
#   (target 0.8 x); 100 GIF pieces (target 2.0 s); peak memory of the 100 JPEG
#   pieces split (target 250 MB).
# Every split runs on one thread and on all cores. The picture is made as
# bench/load.sh makes it (the largest wallpaper photo, scaled).
# Usage: bench/split.sh [runs]   (KT_BENCH_PHOTO=file picks the source photo,
# KT_BENCH_OUT=folder the folder written to, default a temporary folder in
# TMPDIR or /dev/shm)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}

cmake --preset default >/dev/null
cmake --build --preset default -j2 --target tilvara-split >/dev/null
split=build/tilvara-split

work=$(mktemp -d "${KT_BENCH_OUT:-${TMPDIR:-/dev/shm}}/kt-split-bench.XXXXXX" 2>/dev/null ||
       mktemp -d)
trap 'rm -rf "$work"' EXIT
jpeg=$work/big.jpg

photo=${KT_BENCH_PHOTO:-}
if [ -z "$photo" ]; then
  photo=$(find /usr/share/backgrounds /usr/share/wallpapers /usr/share/images/desktop-base \
            -type f \( -iname '*.jpg' -o -iname '*.jpeg' \) -printf '%s %p\n' 2>/dev/null |
          sort -rn | head -n1 | cut -d' ' -f2- || true)
fi
if [ -z "$photo" ]; then
  echo "No photo: install a wallpaper package (for example mate-backgrounds) or set KT_BENCH_PHOTO" >&2
  exit 1
fi
echo "Source: $photo, scaled to 8000x6000, quality 90"
/usr/bin/convert "$photo" -resize '8000x6000!' -quality 90 "$jpeg"
djpeg -outfile "$work/big.ppm" "$jpeg"
echo "Load: $(cat /proc/loadavg)"

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

# Median wall time in seconds of the command over the runs; the peak memory
# (MB) of one more run goes to the file $work/peak.
time_runs() {
  local times=() start
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    times+=($(( $(date +%s%N) - start )))
  done
  /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null 2>&1
  printf '%s\n' "${times[@]}" | median | awk '{printf "%.3f", $1 / 1e9}'
}
peak_mb() { awk '{printf "%.0f", $1 / 1024}' "$work/peak"; }

djpeg_s=$(time_runs djpeg -outfile /dev/null "$jpeg")
cjpeg_s=$(time_runs cjpeg -quality 75 -baseline -outfile /dev/null "$work/big.ppm")
djpeg_bmp_s=$(time_runs djpeg -bmp -outfile "$work/big.bmp" "$jpeg")
bound=$(awk -v d="$djpeg_s" -v c="$cjpeg_s" 'BEGIN {printf "%.3f", d + c}')
echo "djpeg to /dev/null:        $djpeg_s s"
echo "cjpeg q75 baseline:        $cjpeg_s s"
echo "bound djpeg + cjpeg:       $bound s"
echo "djpeg -bmp to a file:      $djpeg_bmp_s s"

result() {  # name, seconds, target seconds
  awk -v n="$1" -v s="$2" -v t="$3" -v m="$(peak_mb)" 'BEGIN {
    printf "%-34s %6.3f s  peak %4d MB  target <= %.3f s: %s\n", n, s, m, t, (s <= t ? "met" : "NOT MET") }'
}

out=$work/out
mkdir -p "$out"
for threads in 1 0; do
  label=$([ "$threads" = 1 ] && echo "1 thread" || echo "all cores")
  s=$(time_runs "$split" --quiet --threads "$threads" --quality 75 --piece 800x600 --out "$out" "$jpeg")
  jpeg100_mb=$(peak_mb)
  result "100 JPEG pieces, $label" "$s" \
    "$(awk -v b="$bound" 'BEGIN {t = 0.7 * b; printf "%.3f", t < 0.6 ? t : 0.6}')"
  s=$(time_runs "$split" --quiet --threads "$threads" --quality 75 --piece 80x60 --out "$out" "$jpeg")
  result "10,000 JPEG pieces, $label" "$s" "$(awk -v b="$bound" 'BEGIN {printf "%.3f", 0.7 * b}')"
  s=$(time_runs "$split" --quiet --threads "$threads" --format bmp --piece 800x600 --out "$out" "$jpeg")
  result "100 BMP pieces, $label" "$s" "$(awk -v b="$djpeg_bmp_s" 'BEGIN {printf "%.3f", 0.8 * b}')"
  s=$(time_runs "$split" --quiet --threads "$threads" --format gif --piece 800x600 --out "$out" "$jpeg")
  result "100 GIF pieces, $label" "$s" 2.0
  awk -v m="$jpeg100_mb" -v l="$label" 'BEGIN {
    printf "%-34s %6d MB  target <= 250 MB: %s\n", "peak memory, 100 JPEG, " l, m, (m <= 250 ? "met" : "NOT MET") }'
done
echo "Load: $(cat /proc/loadavg)"
