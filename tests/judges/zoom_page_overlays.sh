#!/usr/bin/env bash
# Splits a picture with rectangles (zoom_page_overlays_check.py make) into a
# zoom page with tilvara-split and opens it in headless Chromium, driven by
# playwright-core from npm (zoom_page_overlays.cjs), from file:// and from a
# local HTTP server on 127.0.0.1: the rectangles must lie over the picture as
# overlays at the home view and zoomed in, show their mouse-over images
# under the pointer (zoom_page_overlays_check.py check), be reached by the
# keyboard, and lead to their addresses when clicked, with no request
# failing and no console error; the page must pass html-validate. Needs TILVARA_SPLIT; KT_JUDGE_CACHE names a
# folder to keep the npm install in. KT_SCREENSHOTS, when set, names a
# folder to copy the screenshot with the pointer on an overlay into.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
chromium=/usr/bin/chromium
playwright_version=1.66.0
html_validate_version=9.7.1

# shellcheck source=tests/judges/judge_setup.bash
source "$here/judge_setup.bash"
need_tilvara_split
need_chromium
need_pil

make_work_folder
# playwright-core only drives a browser; it downloads none.
need_npm_package playwright-core "$playwright_version"
playwright=$npm_package
need_npm_package html-validate "$html_validate_version"
validator=$npm_package

mkdir -p "$work/made" "$work/out"
"$python" "$here/zoom_page_check.py" make "$work/harbour.png"
"$python" "$here/zoom_page_overlays_check.py" make "$work/made"
if ! "$TILVARA_SPLIT" --page zoom --layout rects --rects "$work/made/harbour.tvr" --format jpeg \
     --quality 92 --tile 256 --overlap 1 --out "$work/out" --quiet "$work/harbour.png" \
     >/dev/null 2>"$work/split.err"; then
  if grep -q "needs the viewer's file" "$work/split.err"; then
    echo "SKIP: this build has no OpenSeadragon: $(cat "$work/split.err")"
    exit 77
  fi
  echo "FAIL: tilvara-split: $(cat "$work/split.err")"
  exit 1
fi
# The overlays' markup under html-validate's recommended rules.
if ! node "$validator/bin/html-validate.mjs" --config "$here/styled_page_recommended.json" \
     "$work/out/harbour/harbour.htm" >"$work/validate.out" 2>&1; then
  echo "FAIL: html-validate on the zoom page with overlays:"
  cat "$work/validate.out"
  exit 1
fi
# The mouse-over images and the page the links lead to lie beside the page.
cp "$work/made/"*.png "$work/made/next.htm" "$work/out/harbour/"

serve_folder "$work/out"

n=0
for target in "file://$work/out/harbour/harbour.htm" "http://127.0.0.1:$port/harbour/harbour.htm"; do
  n=$((n + 1))
  echo "$target:"
  shots=$work/shots$n
  mkdir -p "$shots"
  timeout 180 node "$here/zoom_page_overlays.cjs" "$playwright" "$chromium" "$target" \
    "$work/made/overlays.json" "$shots"
  "$python" "$here/zoom_page_overlays_check.py" check "$work/harbour.png" "$work/made" "$shots"
done

if [ -n "${KT_SCREENSHOTS:-}" ]; then
  mkdir -p "$KT_SCREENSHOTS"
  cp "$work/shots1/hover.png" "$KT_SCREENSHOTS/zoom-page-overlays.png"
fi
