#!/usr/bin/env bash
# Times several pictures split at once: tilvara-split over 20 pictures of
# 12 MP (4000 x 3000 JPEG files of quality 90, each a camera photo shifted
# by its own amount), cut into 10 x 10 equal pieces, with --jobs 2 and with
# --jobs 1, against 20 runs of tilvara-split one after another. Median wall
# time in seconds and peak resident memory in MB, as bench/run.sh measures
# them.
#
# Usage: bench/batch.sh [runs]     (3 unless given; bench/run.sh runs it)
#   KT_BENCH_PHOTO, TMPDIR as for bench/run.sh; KT_BENCH_SIZE=WxH makes
#   smaller pictures for a quick try of the script.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/common.sh
source bench/common.sh
runs=${1:-3}
count=20

work=$(mktemp -d -t kt-batch-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
photo=$work/photo.jpg
out=$work/out

KT_BENCH_SIZE=${KT_BENCH_SIZE:-4000x3000} kt_split_bench_setup "$photo"
read -r width height < <(/usr/bin/identify -format '%w %h\n' "$photo")
pictures=()
for ((i = 1; i <= count; i++)); do
  /usr/bin/convert "$photo" -roll "+$((i * 97))+$((i * 53))" -quality 90 "$work/picture-$i.jpg"
  pictures+=("$work/picture-$i.jpg")
done

# Ten columns and ten rows.
layout=(--grid 10x10)
echo "Several pictures: $count JPEG pictures of ${width}x$height, ${layout[*]};" \
  "$(nproc) cores; runs per figure: $runs; load at the start: $(kt_load)"

measure() { kt_measure "$runs" "$out" "$@"; }
jobs2=$(measure "$KT_SPLIT" "${layout[@]}" --jobs 2 --quiet --out "$out" "${pictures[@]}")
jobs1=$(measure "$KT_SPLIT" "${layout[@]}" --jobs 1 --quiet --out "$out" "${pictures[@]}")
# shellcheck disable=SC2016  # the inner shell expands its own arguments
apart=$(measure sh -c 'split=$1 out=$2; shift 2
  for picture; do "$split" '"${layout[*]}"' --quiet --out "$out" "$picture" || exit 1; done' \
  sh "$KT_SPLIT" "$out" "${pictures[@]}")

fmt='%-36s %9s %9s\n'
# shellcheck disable=SC2059
printf "$fmt" "" "time (s)" "peak (MB)"
for row in "--jobs 2|$jobs2" "--jobs 1|$jobs1" "$count runs one after another|$apart"; do
  IFS='|' read -r label figures <<<"$row"
  read -r seconds megabytes <<<"$figures"
  # shellcheck disable=SC2059
  printf "$fmt" "$label" "$seconds" "$megabytes"
done
awk -v a="${jobs2%% *}" -v b="${apart%% *}" 'BEGIN {
  printf "--jobs 2 takes %.2f x the time of %s runs one after another\n", a / b, '"$count"' }'
echo "Load at the end: $(kt_load)"
