#!/usr/bin/env bash
# Opens the responsive, e-mail and image-map pages of a grid, a lines and a
# rectangle split in headless Chromium, driven by playwright-core from npm
# (styled_page_browser.cjs), and compares what it shows with the picture
# (styled_page_check.py). Needs KT_STYLED_PAGES (the test tool that writes
# the pages); KT_JUDGE_CACHE names a folder to keep the npm install in.
# KT_SCREENSHOTS, when set, names a folder to copy the responsive page's
# screenshots at 360 and 1600 pixels into.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
chromium=/usr/bin/chromium
playwright_version=1.66.0

if [ ! -x "${KT_STYLED_PAGES:-}" ]; then
  echo "KT_STYLED_PAGES does not name the styled_pages test tool" >&2
  exit 1
fi

# shellcheck source=tests/judges/judge_setup.bash
source "$(dirname "$0")/judge_setup.bash"
if [ ! -x "$chromium" ] && ! install_missing chromium fonts-dejavu-core; then
  echo "SKIP: chromium is not installed and cannot be installed here"
  exit 77
fi
need_pil

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# playwright-core only drives a browser; it downloads none.
need_npm_package playwright-core "$playwright_version"
playwright=$npm_package

"$KT_STYLED_PAGES" "$work/pages" >"$work/list"
[ "$(wc -l <"$work/list")" -eq 9 ] || { echo "FAIL: the tool wrote $(wc -l <"$work/list") pages, not 9"; exit 1; }
mkdir -p "$work/shots"
timeout 600 node "$here/styled_page_browser.cjs" "$playwright" "$chromium" "$work/list" \
  "$work/pages/rects.txt" "$work/shots"
"$python" "$here/styled_page_check.py" "$work/shots" "$work/pages"

if [ -n "${KT_SCREENSHOTS:-}" ]; then
  mkdir -p "$KT_SCREENSHOTS"
  for width in 360 1600; do
    cp "$work/shots/responsive-rects-$width.png" "$KT_SCREENSHOTS/responsive-page-$width.png"
  done
fi
