#!/usr/bin/env bash
# Equal pieces by count and with a remainder on a prime-sized picture
# (97 x 61), split by tilvara-split into JPEG and PNG pieces: each page in
# headless Chromium shows its pieces side by side without gap or seam, and
# the PNG pieces rebuild the picture exactly, on disk and on screen.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3

# shellcheck source=tests/judges/judge_setup.bash
source "$here/judge_setup.bash"
need_tilvara_split
need_chromium
need_pil
need_jsonschema

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Every pixel differs from its neighbours, and none is near the page's red.
"$python" - "$work/prime.png" <<'PY'
import sys
from PIL import Image
img = Image.new("RGB", (97, 61))
img.putdata([((x * 7 + y * 3) % 256, 100 + (x * 5 + y * 11) % 156, (x + y * 13) % 256)
             for y in range(61) for x in range(97)])
img.save(sys.argv[1])
PY

shoot() { shoot_page "$1" "$2" 320,240 "$work/profile"; }

n=0
for layout in "--grid 3x2" "--grid 1x1" "--grid 97x61" "--piece 40x25 --remainder"; do
  for format in png jpeg; do
    # Pieces as many as pixels: the PNG page alone.
    [ "$layout" = "--grid 97x61" ] && [ "$format" = jpeg ] && continue
    n=$((n + 1))
    out=$work/out$n
    mkdir "$out"
    # shellcheck disable=SC2086  # the layout is several words
    "$TILVARA_SPLIT" --quiet $layout --format "$format" --out "$out" --report "$out.jsonl" \
      "$work/prime.png" >/dev/null
    check_report "$out.jsonl"
    page=$out/prime/prime.htm
    shoot "$page" "$work/shot$n.png"
    echo "$layout, $format:"
    # PNG pieces are lossless: they must rebuild the picture exactly.
    picture=()
    [ "$format" = png ] && picture=("$work/prime.png")
    "$python" "$here/grid_page_check.py" "$page" "$work/shot$n.png" "${picture[@]}"
  done
done
