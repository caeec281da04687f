#!/usr/bin/env bash
# GIF pieces with LZW image data against Pillow: 100 pieces of 800 x 600 of
# the 8000 x 6000 camera photo, ours with --gif-compression lzw and the
# adaptive palette (each piece its own 256 colours, as Pillow's quantize(256)
# gives each of its pieces), Pillow through bench/pil_split.py, taking
# turns, on all cores and on two (taskset -c 0,1). Each figure is the median
# wall time in seconds and peak resident memory in MB (/usr/bin/time -v).
# Sizes: the bytes of our pieces, of Pillow's pieces, and of our pieces as
# Pillow writes them again (the same pieces and colours, only the LZW coder
# differs). Also checks that every LZW piece decodes with giflib to the
# colours of the run-length piece of the same split.
#
# Usage: bench/gif.sh [runs]     (3 unless given; bench/run.sh runs it)
#   KT_BENCH_PHOTO, KT_BENCH_SIZE, TMPDIR as for bench/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/common.sh
source bench/common.sh
runs=${1:-3}

work=$(mktemp -d -t kt-gif-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
photo=$work/photo.jpg
out=$work/out

kt_split_bench_setup "$photo"
kt_need_packages util-linux
# shellcheck disable=SC2054  # "0,1" is one argument of taskset
two_cores=(taskset -c 0,1)
if [ "$(nproc)" -lt 2 ]; then two_cores=(); fi
read -r width height < <(/usr/bin/identify -format '%w %h\n' "$photo")
echo "GIF pieces of ${width}x$height, JPEG quality 90; $(nproc) cores; runs per figure: $runs;" \
  "load at the start: $(kt_load)"

ours=("$KT_SPLIT" --format gif --gif-compression lzw --gif-palette adaptive --piece 800x600
  --remainder --quiet --out "$out" "$photo")
pillow=(/usr/bin/python3 bench/pil_split.py "$photo" "$out" 800x600 gif)

bytes_of() { find "$1" -type f -iname '*.gif' -printf '%s\n' | awk '{b += $1} END {print b + 0}'; }

# The files once, for their sizes and the check, which the timed runs do
# not keep.
mkdir -p "$work/lzw" "$work/runs" "$work/pillow" "$work/again"
for compression in lzw runs; do
  "$KT_SPLIT" --format gif --gif-compression "$compression" --gif-palette adaptive \
    --piece 800x600 --remainder --quiet --out "$work/$compression" "$photo" >/dev/null
done
/usr/bin/python3 bench/pil_split.py "$photo" "$work/pillow" 800x600 gif >/dev/null
/usr/bin/python3 - "$work/lzw/photo" "$work/runs/photo" "$work/again" <<'PY'
import os, sys
from PIL import Image
lzw, runs, again = sys.argv[1:4]
for name in sorted(os.listdir(lzw)):
    if not name.upper().endswith(".GIF"):
        continue
    a, b = Image.open(os.path.join(lzw, name)), Image.open(os.path.join(runs, name))
    if a.convert("RGB").tobytes() != b.convert("RGB").tobytes():
        sys.exit(f"{name}: the LZW piece shows other colours than the run-length piece")
    a.save(os.path.join(again, name), "GIF", optimize=False)
PY
ours_bytes=$(bytes_of "$work/lzw")
runs_bytes=$(bytes_of "$work/runs")
pillow_bytes=$(bytes_of "$work/pillow")
again_bytes=$(bytes_of "$work/again")

echo "Timing..." >&2
fmt="%-6s | %7s %9s %9s | %7s %9s | %s\n"
# shellcheck disable=SC2059  # the format is ours
printf "$fmt" cores "ours s" "Pillow s" ours/Pil "ours MB" "Pillow MB" load
for cores in all two; do
  pin=()
  [ "$cores" = two ] && pin=("${two_cores[@]}")
  o=() p=()
  for ((i = 0; i < runs; i++)); do
    o+=("$(kt_measure 1 "$out" "${pin[@]}" "${ours[@]}")")
    p+=("$(kt_measure 1 "$out" "${pin[@]}" "${pillow[@]}")")
  done
  read -r os om < <(kt_median_figures "${o[@]}")
  read -r ps pm < <(kt_median_figures "${p[@]}")
  # shellcheck disable=SC2059
  printf "$fmt" "$cores" "$os" "$ps" "$(awk -v a="$os" -v b="$ps" 'BEGIN {printf "%.3f", a / b}')" \
    "$om" "$pm" "$(kt_load)"
done
echo
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }
echo "bytes: ours LZW $ours_bytes; ours run-length $runs_bytes; Pillow $pillow_bytes;" \
  "our pieces written again by Pillow $again_bytes"
echo "ours LZW / Pillow's writing of the same pieces and colours: $(ratio "$ours_bytes" "$again_bytes")"
echo "ours LZW / Pillow's own pieces: $(ratio "$ours_bytes" "$pillow_bytes")"
echo "every LZW piece shows the colours of its run-length piece (Pillow's decoding)"
cat <<'EOF'

ours: tilvara-split --format gif --gif-compression lzw --gif-palette adaptive --piece 800x600
Pillow: bench/pil_split.py PHOTO FOLDER 800x600 gif (quantize(256) and save, a piece at a time)
Targets: ours bytes <= 1.05 x Pillow's writing of the same pieces and colours;
  ours s <= 0.8 x Pillow on all cores and on two.
EOF
