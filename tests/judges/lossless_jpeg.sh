#!/usr/bin/env bash
# Lossless JPEG pieces (tilvara-split --lossless) judged by libjpeg-turbo's
# own tools: for 4:2:0, 4:2:2, 4:4:4 and greyscale pictures, in the three
# layouts, with pieces at the right and bottom edges whose blocks are
# partial, every piece decodes (djpeg -nosmooth) to exactly its area of the
# whole picture and is the bytes of jpegtran -copy none -crop of that area;
# the report of each split lists its files.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=tests/judges/judge_setup.bash
source "$here/judge_setup.bash"
need_tilvara_split
need_pil
need_jsonschema
for tool in cjpeg djpeg jpegtran; do
  if ! command -v "$tool" >/dev/null 2>&1 && ! install_missing libjpeg-turbo-progs; then
    echo "SKIP: $tool (libjpeg-turbo-progs) is not installed and cannot be installed here"
    exit 77
  fi
done

work=$(mktemp -d)
mkdir "$work/out"
trap 'rm -rf "$work"' EXIT

# Noise, so that every piece matches one place of the picture only: 250 x 170 (partial
# blocks at the right and bottom) for lines and rectangles, 256 x 176 for
# equal pieces (their sizes divide the picture).
pattern() {
  /usr/bin/python3 - "$1" "$2" "$3" <<'PY'
import sys
w, h, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
import random
random.seed(17)
open(path, "wb").write(b"P6\n%d %d\n255\n" % (w, h) + random.randbytes(w * h * 3))
PY
}
pattern 250 170 "$work/edges.ppm"
pattern 256 176 "$work/even.ppm"

printf 'y48\r\ny160\r\nx32\r\nx96\r\n' >"$work/cut.tvl"
printf '[General]\r\nSplitNr=2\r\n[Split]\r\n1x1=16\r\n1y1=16\r\n1x2=112\r\n1y2=80\r\n2x1=128\r\n2y1=96\r\n2x2=250\r\n2y2=170\r\n' >"$work/cut.tvr"

# name, cjpeg sampling options, grid width and height
while IFS='|' read -r name options gw gh; do
  for layout in equal lines rects; do
    picture=$work/$name-$layout.jpg
    case $layout in
      equal) source_ppm=$work/even.ppm args=(--layout equal --piece 64x16) ;;
      lines) source_ppm=$work/edges.ppm args=(--layout lines --lines "$work/cut.tvl") ;;
      rects) source_ppm=$work/edges.ppm args=(--layout rects --rects "$work/cut.tvr") ;;
    esac
    # shellcheck disable=SC2086  # the options are several words
    cjpeg -quality 90 $options -outfile "$picture" "$source_ppm"
    "$TILVARA_SPLIT" --quiet --format jpeg --lossless "${args[@]}" --out "$work/out" \
      --report "$work/report.jsonl" "$picture" >/dev/null
    check_report "$work/report.jsonl"
    folder=$work/out/$name-$layout
    # The rectangle page's spacer is GIF data under the piece extension.
    rm -f "$folder/0.jpg"
    /usr/bin/python3 "$here/lossless_jpeg_check.py" "$picture" "$folder" "$gw" "$gh"
  done
done <<'CASES'
s420|-sample 2x2|16|16
s422|-sample 2x1|16|8
s444|-sample 1x1|8|8
grey|-grayscale|8|8
CASES
