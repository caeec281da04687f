#!/usr/bin/env bash
# Splits a picture into zoom pages with tilvara-split (Deep Zoom pyramids of
# JPEG and WebP tiles of two sizes and overlaps; IIIF trees of JPEG and PNG
# tiles) and opens each in headless Chromium, driven by playwright-core
# from npm (zoom_page_browser.cjs): from file:// and, the JPEG pages, from a
# local HTTP server on 127.0.0.1, where the IIIF page's viewer also reads
# the tree's info.json by its address. OpenSeadragon must show the picture
# at the home view and at full resolution, with no request failing and no
# console error (zoom_page_check.py check); each IIIF tree must keep the
# level 0 rules of the IIIF Image API 3.0 (zoom_page_check.py iiif). Needs TILVARA_SPLIT;
# KT_JUDGE_CACHE names a folder to keep the npm install in. KT_SCREENSHOTS,
# when set, names a folder to copy the JPEG page's two screenshots into.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
chromium=/usr/bin/chromium
playwright_version=1.66.0

# shellcheck source=tests/judges/judge_setup.bash
source "$here/judge_setup.bash"
need_tilvara_split
need_chromium
need_pil

make_work_folder
# playwright-core only drives a browser; it downloads none.
need_npm_package playwright-core "$playwright_version"
playwright=$npm_package

"$python" "$here/zoom_page_check.py" make "$work/harbour.png"
split() {
  local out=$1
  shift
  mkdir -p "$out"
  if ! "$TILVARA_SPLIT" --page zoom --out "$out" --quiet "$@" "$work/harbour.png" \
       >/dev/null 2>"$work/split.err"; then
    if grep -q "needs the viewer's file" "$work/split.err"; then
      echo "SKIP: this build has no OpenSeadragon: $(cat "$work/split.err")"
      exit 77
    fi
    echo "FAIL: tilvara-split: $(cat "$work/split.err")"
    exit 1
  fi
}
split "$work/jpeg" --format jpeg --quality 92 --tile 256 --overlap 1
# Tiles that overlap: OpenSeadragon draws tiles of no overlap a pixel larger
# (so that no seam shows), which blurs the stripes at full resolution.
split "$work/webp" --format webp --quality 92 --tile 510 --overlap 2
split "$work/avif" --format avif --quality 92 --tile 256 --overlap 1
split "$work/iiif" --format jpeg --quality 92 --tile 256 --zoom-layout iiif
split "$work/iiif-png" --format png --tile 300 --zoom-layout iiif
for tree in iiif iiif-png; do
  "$python" "$here/zoom_page_check.py" iiif "$work/harbour.png" "$work/$tree/harbour/harbour.htm"
done
# The IIIF page with the tree's info.json read by its address, as IIIF
# viewers read it (a page from file:// may not fetch it).
"$python" - "$work/iiif/harbour" <<'EOF'
import re, sys
folder = sys.argv[1]
text = open(folder + "/harbour.htm", encoding="utf-8").read()
text, n = re.subn(r"tileSources: \{.*?\n    \}\n", 'tileSources: "harbour/info.json"\n', text,
                  flags=re.S)
assert n == 1, "no tile source in the IIIF page"
open(folder + "/by-address.htm", "w", encoding="utf-8").write(text)
EOF

serve_folder "$work"

n=0
http=http://127.0.0.1:$port
# Each page's address, then the split it is of.
for target in "file://$work/jpeg/harbour/harbour.htm jpeg" \
              "$http/jpeg/harbour/harbour.htm jpeg" \
              "file://$work/webp/harbour/harbour.htm webp" \
              "$http/avif/harbour/harbour.htm avif" \
              "file://$work/iiif/harbour/harbour.htm iiif" \
              "$http/iiif/harbour/harbour.htm iiif" \
              "$http/iiif/harbour/by-address.htm iiif" \
              "file://$work/iiif-png/harbour/harbour.htm iiif-png"; do
  read -r address of <<<"$target"
  n=$((n + 1))
  echo "$address:"
  shots=$work/shots$n
  mkdir -p "$shots"
  # Full resolution around a point inside the "F" and the gradient.
  timeout 180 node "$here/zoom_page_browser.cjs" "$playwright" "$chromium" "$address" "$shots" \
    1150 700
  "$python" "$here/zoom_page_check.py" check "$work/harbour.png" "$work/$of/harbour/harbour.htm" \
    "$shots"
done

if [ -n "${KT_SCREENSHOTS:-}" ]; then
  mkdir -p "$KT_SCREENSHOTS"
  cp "$work/shots1/home.png" "$KT_SCREENSHOTS/zoom-page-home.png"
  cp "$work/shots1/deep.png" "$KT_SCREENSHOTS/zoom-page-full-resolution.png"
fi
