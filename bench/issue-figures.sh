#!/usr/bin/env bash
# The short check: an 8000 x 6000 camera photo (JPEG, quality 90) split into
# 100 equal JPEG pieces of quality 75 by tilvara-split, against djpeg plus
# cjpeg of the same pixels (the whole picture once) and ImageMagick's
# convert -crop. Target: ours at most 1.3 times djpeg + cjpeg; the exit status
# is 1 when it is missed. Medians of several runs; bench/run.sh has the full
# table.
# Usage: bench/issue-figures.sh [runs]   (3 unless given; KT_BENCH_PHOTO and
# TMPDIR as for bench/run.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/common.sh
source bench/common.sh
runs=${1:-3}

work=$(mktemp -d -t kt-issue-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
jpeg=$work/photo.jpg
out=$work/out
kt_split_bench_setup "$jpeg"

echo "Source photo: $KT_PHOTO, as $(/usr/bin/identify -format '%wx%h' "$jpeg") JPEG quality 90"
echo "Work folder on: $(stat -f -c %T "$work"); load average: $(cut -d' ' -f1-3 /proc/loadavg)"
ours=$(kt_measure "$runs" "$out" "$KT_SPLIT" --layout equal --piece 800x600 --format jpeg \
  --quality 75 --out "$out" "$jpeg")
# shellcheck disable=SC2016  # the inner shell expands its own arguments
bound=$(kt_measure "$runs" "$out" sh -c 'djpeg -outfile "$1/whole.ppm" "$2" &&
  cjpeg -quality 75 -baseline -outfile "$1/whole.jpg" "$1/whole.ppm"' sh "$out" "$jpeg")
im=$(kt_measure "$runs" "$out" /usr/bin/convert "$jpeg" -crop 800x600 -quality 75 +repage \
  "$out/p_%d.jpg")

printf '%-30s %8s %9s\n' "median of $runs" "time (s)" "peak (MB)"
line() { printf '%-30s %8s %9s\n' "$1" "${2%% *}" "${2#* }"; }
line "tilvara-split, 800x600 pieces" "$ours"
line "djpeg + cjpeg, whole picture" "$bound"
line "convert -crop, 800x600 pieces" "$im"
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v o="${ours%% *}" -v b="${bound%% *}" -v i="${im%% *}" 'BEGIN {
  r = o / b
  printf "ours / (djpeg + cjpeg): %.2f (target <= 1.30): %s\n", r, (r <= 1.3 ? "met" : "NOT MET")
  printf "ours / convert -crop:   %.2f\n", o / i
  exit (r <= 1.3 ? 0 : 1) }'
