#!/usr/bin/env bash
# Pages of pieces at several densities (--density), judged in headless
# Chromium (driven by playwright-core, density_pages_browser.cjs) at device
# scale factors 1, 2 and 3: each loads exactly the files of that density, a
# <picture> its AVIF source at that density, nothing moves as the pieces
# arrive, and the page matches the picture scaled to its CSS size
# (density_pages_check.py, mean difference at most 3 per channel);
# html-validate passes every page. Needs TILVARA_SPLIT; KT_JUDGE_CACHE names
# a folder to keep the npm installs in.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
chromium=/usr/bin/chromium
playwright_version=1.66.0
html_validate_version=9.7.1

# shellcheck source=tests/judges/judge_setup.bash
source "$(dirname "$0")/judge_setup.bash"
need_tilvara_split
need_chromium
need_pil

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Sides that 2 and 3 do not divide.
/usr/bin/convert "$KT_TEST_DATA_DIR/../../app/sample/sample.jpg" -resize '1201x683!' \
  -quality 95 "$work/photo.jpg"
/usr/bin/convert "$work/photo.jpg" "$work/photo.png"
printf '[General]\r\nSplitNr=2\r\n[Split]\r\n1x1=100\r\n1y1=90\r\n1x2=500\r\n1y2=400\r\n1url=a.htm\r\n1MOImg=\r\n1ALT=A\r\n2x1=700\r\n2y1=200\r\n2x2=1100\r\n2y2=600\r\n2url=b.htm\r\n2MOImg=\r\n2ALT=B\r\n' \
  >"$work/rects.tvr"

split() {  # NAME DENSITY ARGS...
  local name=$1 density=$2
  shift 2
  mkdir -p "$work/$name"
  "$TILVARA_SPLIT" --density "$density" --quality 95 --quiet --out "$work/$name" "$@" \
    "$work/photo.png" >/dev/null || [ $? -eq 2 ]
}
split responsive3 3 --page responsive --grid 3x2 --format png
split map2 2 --page map --layout rects --rects "$work/rects.tvr" --format png
split avif2 2 --page responsive --grid 2x2 --format avif,png
split email2 2 --page email --grid 2x1 --format png

# The CSS size: the picture's sides over the density, to the nearest pixel.
css() { echo $((($1 + $2 / 2) / $2)); }
cat >"$work/cases.json" <<EOT
[
 {"name": "responsive3", "page": "$work/responsive3/photo/photo.htm", "density": 3,
  "email": false, "source": null, "width": $(css 1201 3), "height": $(css 683 3)},
 {"name": "map2", "page": "$work/map2/photo/photo.htm", "density": 2,
  "email": false, "source": null, "width": $(css 1201 2), "height": $(css 683 2)},
 {"name": "avif2", "page": "$work/avif2/photo/photo.htm", "density": 2,
  "email": false, "source": ".avif", "width": $(css 1201 2), "height": $(css 683 2)},
 {"name": "email2", "page": "$work/email2/photo/photo.htm", "density": 2,
  "email": true, "source": null, "width": $(css 1201 2), "height": $(css 683 2), "margin": 8}
]
EOT

need_npm_package html-validate "$html_validate_version"
validate() {  # NAME CONFIG
  if node "$npm_package/bin/html-validate.mjs" --config "$here/$2" \
      "$work/$1/photo/photo.htm" >"$work/out" 2>&1; then
    echo "ok: html-validate passes $1"
  else
    echo "FAIL: html-validate on $1:"
    cat "$work/out"
    exit 1
  fi
}
for name in responsive3 map2 avif2; do validate "$name" styled_page_recommended.json; done
validate email2 styled_page_email.json

need_npm_package playwright-core "$playwright_version"
mkdir -p "$work/shots"
timeout 300 node "$here/density_pages_browser.cjs" "$npm_package" "$chromium" "$work/shots" \
  "$work/cases.json"
/usr/bin/python3 "$here/density_pages_check.py" "$work/shots" "$work/cases.json" "$work/photo.png"
