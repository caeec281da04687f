#!/usr/bin/env bash
# Time and peak memory of tilvara-split refusing files of a few bytes that
# claim a gigapixel (tests/data/hostile: a 60-byte run-length BMP of
# 32768 x 32768 and of 1048576 x 1024, a 623-byte JPEG header of
# 32768 x 32768). Targets: under 100 ms and under 50 MB each, for the whole
# process (Qt's start included). Best of several runs; the exit status is 1
# when a target is missed or a file is not refused.
# Usage: bench/hostile.sh [runs]   (5 unless given; KT_SPLIT picks the program)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
split=${KT_SPLIT:-build/tilvara-split}
if [ -z "${KT_SPLIT:-}" ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default -j2 --target tilvara-split >/dev/null
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

status=0
printf '%-20s %10s %10s  %s\n' file "time ms" "peak MB" "exit status"
for file in tests/data/hostile/bomb-rle.bmp tests/data/hostile/bomb-rle-wide.bmp \
  tests/data/hostile/bomb.jpg; do
  best_ms=""
  best_mb=""
  code=0
  for _ in $(seq "$runs"); do
    # GNU time: elapsed seconds and the peak resident set in KiB.
    figures=$(/usr/bin/time -f '%e %M' "$split" --quiet --out "$out" "$file" 2>&1 >/dev/null |
      tail -n 1) || true
    "$split" --quiet --out "$out" "$file" >/dev/null 2>&1 || code=$?
    ms=$(awk -v s="${figures% *}" 'BEGIN { printf "%d", s * 1000 }')
    mb=$(awk -v k="${figures#* }" 'BEGIN { printf "%.1f", k / 1024 }')
    if [ -z "$best_ms" ] || [ "$ms" -lt "$best_ms" ]; then best_ms=$ms; fi
    if [ -z "$best_mb" ] || awk -v a="$mb" -v b="$best_mb" 'BEGIN { exit !(a < b) }'; then
      best_mb=$mb
    fi
  done
  printf '%-20s %10s %10s  %s\n' "$(basename "$file")" "$best_ms" "$best_mb" "$code"
  if [ "$code" -ne 1 ] || [ "$best_ms" -ge 100 ] || awk -v m="$best_mb" 'BEGIN { exit !(m >= 50) }'; then
    status=1
  fi
  if [ -n "$(ls -A "$out")" ]; then
    echo "  wrote into the output folder: $(ls -A "$out")"
    status=1
  fi
done
exit "$status"
