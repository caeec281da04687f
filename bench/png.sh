#!/usr/bin/env bash
# PNG pieces against vips dzsave: the 80 pieces of 800 x 800 of the
# 8000 x 6000 camera photo (the last row 400 high), the same tiles both ways:
#   ours       tilvara-split --piece 800x800 --remainder --format png
#   ours fast  the same with --png-deflate fast (libdeflate)
#   vips       vips dzsave --depth one --tile-size 800 --overlap 0 --suffix .png
# in turns, on two cores (taskset -c 0,1) and on all. Each figure is the
# median wall time in seconds and peak resident memory in MB (/usr/bin/time
# -v) over the rounds. Bytes: the pieces of one more run of each (pages and
# .dzi aside), and those of 128 x 128 pieces of the manual's screenshots,
# where libdeflate's level was chosen (no larger than zlib's for these
# either). Also checks that every fast piece shows the pixels of the default
# piece (Pillow), and, when pngcheck is installed, that it is a valid file.
#
# Usage: bench/png.sh [runs]     (5 unless given; bench/run.sh runs it)
#   KT_BENCH_PHOTO, KT_BENCH_SIZE, TMPDIR as for bench/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/common.sh
source bench/common.sh
runs=${1:-5}

work=$(mktemp -d -t kt-png-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
photo=$work/photo.jpg
out=$work/out

kt_split_bench_setup "$photo"
kt_need_packages libvips-tools util-linux
# shellcheck disable=SC2054  # "0,1" is one argument of taskset
two_cores=(taskset -c 0,1)
if [ "$(nproc)" -lt 2 ]; then two_cores=(); fi
read -r width height < <(/usr/bin/identify -format '%w %h\n' "$photo")
echo "PNG pieces of ${width}x$height, JPEG quality 90; $(nproc) cores; rounds: $runs;" \
  "load at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

ours=("$KT_SPLIT" --piece 800x800 --remainder --format png --quiet --out "$out" "$photo")
fast=("${ours[@]}" --png-deflate fast)
vips=(vips dzsave "$photo" "$out/tiles" --depth one --tile-size 800 --overlap 0 --suffix .png)

bytes_of() { find "$1" -type f -name '*.png' -printf '%s\n' | awk '{b += $1} END {print b + 0}'; }
count_of() { find "$1" -type f -name '*.png' | wc -l; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }

# The files once, for their bytes and the checks.
mkdir -p "$work/zlib" "$work/fast" "$work/vips"
"$KT_SPLIT" --piece 800x800 --remainder --format png --quiet --out "$work/zlib" "$photo" >/dev/null
"$KT_SPLIT" --piece 800x800 --remainder --format png --png-deflate fast --quiet \
  --out "$work/fast" "$photo" >/dev/null
vips dzsave "$photo" "$work/vips/tiles" --depth one --tile-size 800 --overlap 0 --suffix .png
/usr/bin/python3 - "$work/zlib/photo" "$work/fast/photo" <<'PY'
import os, sys
from PIL import Image
zlib, fast = sys.argv[1:3]
names = sorted(n for n in os.listdir(zlib) if n.endswith(".png"))
for name in names:
    a, b = Image.open(os.path.join(zlib, name)), Image.open(os.path.join(fast, name))
    if a.size != b.size or a.convert("RGBA").tobytes() != b.convert("RGBA").tobytes():
        sys.exit(f"{name}: the fast piece shows other pixels than the default piece")
print(f"the {len(names)} fast pieces show the pixels of the default pieces (Pillow)")
PY
if command -v pngcheck >/dev/null; then
  pngcheck -q "$work"/fast/photo/*.png && echo "pngcheck finds every fast piece valid"
fi
pieces_zlib=$(count_of "$work/zlib") pieces_vips=$(count_of "$work/vips")
bytes_zlib=$(bytes_of "$work/zlib") bytes_fast=$(bytes_of "$work/fast")
bytes_vips=$(bytes_of "$work/vips")

# The screenshots' pieces, both ways.
shots_zlib=0 shots_fast=0
for shot in docs/screenshots/main-window.png docs/screenshots/also-avif.png \
  docs/screenshots/custom-pieces-page.png docs/screenshots/lines-page.png; do
  for deflate in zlib fast; do
    rm -rf "$work/shot"
    "$KT_SPLIT" --piece 128x128 --remainder --format png --png-deflate "$deflate" --quiet \
      --out "$work/shot" "$shot" >/dev/null
    b=$(bytes_of "$work/shot")
    if [ "$deflate" = zlib ]; then shots_zlib=$((shots_zlib + b)); else shots_fast=$((shots_fast + b)); fi
  done
done
rm -rf "$work/shot"

echo "Timing..." >&2
fmt="%-5s | %7s %7s %7s | %6s %6s %6s | %9s %9s | %s\n"
table=()
for cores in two all; do
  pin=()
  [ "$cores" = two ] && pin=("${two_cores[@]}")
  o=() f=() v=()
  for ((i = 0; i < runs; i++)); do
    o+=("$(kt_measure 1 "$out" "${pin[@]}" "${ours[@]}")")
    f+=("$(kt_measure 1 "$out" "${pin[@]}" "${fast[@]}")")
    v+=("$(kt_measure 1 "$out" "${pin[@]}" "${vips[@]}")")
  done
  read -r os om < <(kt_median_figures "${o[@]}")
  read -r fs fm < <(kt_median_figures "${f[@]}")
  read -r vs vm < <(kt_median_figures "${v[@]}")
  # shellcheck disable=SC2059  # the format is ours
  table+=("$(printf "$fmt" "$cores" "$os" "$fs" "$vs" "$om" "$fm" "$vm" "$(ratio "$os" "$vs")" \
    "$(ratio "$fs" "$vs")" "$(kt_load)")")
  if [ "$cores" = two ]; then fast_two=$fs vips_two=$vs; fi
done
echo
# shellcheck disable=SC2059
printf "$fmt" cores "ours s" "fast s" "vips s" "our MB" "fastMB" "vipsMB" "ours/vips" "fast/vips" \
  load
printf '%s\n' "${table[@]}"
echo
echo "pieces: ours $pieces_zlib, vips $pieces_vips"
echo "bytes: ours $bytes_zlib; fast $bytes_fast; vips $bytes_vips"
echo "ours / vips $(ratio "$bytes_zlib" "$bytes_vips"); fast / vips $(ratio "$bytes_fast" "$bytes_vips");" \
  "fast / ours $(ratio "$bytes_fast" "$bytes_zlib")"
echo "screenshots' pieces of 128 x 128: ours $shots_zlib, fast $shots_fast bytes," \
  "fast / ours $(ratio "$shots_fast" "$shots_zlib")"
cat <<'EOF'

ours: tilvara-split --piece 800x800 --remainder --format png (zlib level 4, the default)
fast: the same with --png-deflate fast (libdeflate level 4)
vips: vips dzsave --depth one --tile-size 800 --overlap 0 --suffix .png (its own defaults)
load: one-minute load average when the row was done
EOF
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v f="$fast_two" -v v="$vips_two" -v bf="$bytes_fast" -v bo="$bytes_zlib" \
  -v sf="$shots_fast" -v so="$shots_zlib" 'BEGIN {
  r = f / v
  printf "Target fast s <= 0.8 x vips on two cores: %.2f, %s; fast bytes <= ours (photo %.3f, screenshots %.3f): %s\n",
    r, (r <= 0.8 ? "met" : "NOT MET"), bf / bo, sf / so, (bf <= bo && sf <= so ? "met" : "NOT MET") }'
