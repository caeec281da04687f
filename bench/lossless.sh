#!/usr/bin/env bash
# Times lossless JPEG pieces (tilvara-split --lossless: cut from the
# picture's own compressed data) on an 8000 x 6000 camera photo saved as a
# 4:2:0 JPEG of quality 90, against the single-threaded bound of decoding and
# encoding the whole picture once (djpeg + cjpeg) and against our own
# compressing split of the same layout. Median wall time in seconds and
# peak resident memory in MB, as bench/run.sh measures them; the commands
# take turns, a run each a round.
#
# Usage: bench/lossless.sh [runs]     (3 unless given; bench/run.sh runs it)
#   KT_BENCH_PHOTO, KT_BENCH_SIZE, TMPDIR as for bench/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/common.sh
source bench/common.sh
runs=${1:-3}

work=$(mktemp -d -t kt-lossless-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
source_jpeg=$work/source.jpg
jpeg=$work/photo.jpg
out=$work/out

kt_split_bench_setup "$source_jpeg"
# ImageMagick writes 4:4:4 at quality 90 unless told otherwise.
/usr/bin/convert "$source_jpeg" -sampling-factor 2x2 -quality 90 "$jpeg"
read -r width height < <(/usr/bin/identify -format '%w %h\n' "$jpeg")
echo "Lossless JPEG pieces: ${width}x$height, 4:2:0, quality 90 ($(stat -c %s "$jpeg") bytes);" \
  "$(nproc) cores; runs per figure: $runs; load at the start: $(kt_load)"

count() {
  local w=${1%x*} h=${1#*x}
  echo $((((width + w - 1) / w) * ((height + h - 1) / h)))
}

measure_once() { kt_measure 1 "$out" "$@"; }

# The five commands, each run once a round, in turn, so that a machine
# whose speed drifts during the bench slows them all alike; each figure is
# the median over the rounds.
run_command() {
  case $1 in
    bound)
      # shellcheck disable=SC2016  # the inner shell expands its own arguments
      measure_once sh -c 'djpeg -outfile "$1/whole.ppm" "$2" &&
        cjpeg -quality 90 -sample 2x2 -baseline -outfile "$1/whole.jpg" "$1/whole.ppm"' \
        sh "$out" "$jpeg"
      ;;
    lossless-*)
      measure_once "$KT_SPLIT" --layout equal --piece "${1#lossless-}" --format jpeg --lossless \
        --out "$out" "$jpeg"
      ;;
    again-*)
      measure_once "$KT_SPLIT" --layout equal --piece "${1#again-}" --format jpeg --quality 90 \
        --out "$out" "$jpeg"
      ;;
  esac
}

names=(bound lossless-800x400 again-800x400 lossless-80x48 again-80x48)
declare -A seconds megabytes
for ((round = 0; round < runs; round++)); do
  for name in "${names[@]}"; do
    result=$(run_command "$name")
    read -r s mb <<<"$result"
    seconds[$name]+="$s "
    megabytes[$name]+="$mb "
  done
done
median_of() { tr ' ' '\n' <<<"$1" | grep . | kt_median; }
figure() { echo "$(median_of "${seconds[$1]}") $(median_of "${megabytes[$1]}")"; }
bound=$(figure bound)

fmt='%-24s %8s %8s %8s | %6s %6s %6s | %9s %9s | %s\n'
rows=()
for piece in 800x400 80x48; do
  rows+=("$piece ($(count "$piece"))|$(figure "lossless-$piece")|$(figure "again-$piece")|$(kt_load)")
done

printf '%-24s %-26s | %-20s | %-19s |\n' "" "time (s, median of $runs)" "peak memory (MB)" \
  "lossless / other"
# shellcheck disable=SC2059
printf "$fmt" pieces lossless again bound lossless again bound bound again load
for row in "${rows[@]}"; do
  IFS='|' read -r label l a load <<<"$row"
  awk -v label="$label" -v l="$l" -v a="$a" -v b="$bound" -v load="$load" -v fmt="$fmt" '
    function field(pair, n,   f) { split(pair, f, " "); return f[n] }
    BEGIN {
      printf fmt, label, field(l, 1), field(a, 1), field(b, 1), field(l, 2), field(a, 2),
        field(b, 2), sprintf("%.2f", field(l, 1) / field(b, 1)),
        sprintf("%.2f", field(l, 1) / field(a, 1)), load
    }'
done
cat <<'TEXT'

lossless: tilvara-split --format jpeg --lossless; again: the same split compressing
  each piece again at quality 90; bound: djpeg of the whole picture to a PPM file
  plus cjpeg -quality 90 -sample 2x2 -baseline of it, single-threaded, once.
Targets: 800x400 lossless <= 0.4 x bound and <= 0.6 x again; 80x48 lossless
  <= 1.0 x bound; peak memory <= 250 MB for both.
TEXT
