#!/usr/bin/env bash
# Opens custom-pieces pages (JPEG and GIF pieces) in headless Chromium,
# driven through its DevTools protocol by playwright-core from npm: the table
# must show the picture exactly, the spacer must be transparent, and moving
# the mouse onto each linked piece must show its mouse-over image, moving it
# off must bring the piece back. Needs KT_RECT_PAGES (the test tool that
# writes the pages); KT_JUDGE_CACHE names a folder to keep the npm install in.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
chromium=/usr/bin/chromium
playwright_version=1.66.0

if [ ! -x "${KT_RECT_PAGES:-}" ]; then
  echo "KT_RECT_PAGES does not name the rect_pages test tool" >&2
  exit 1
fi

# shellcheck source=tests/judges/judge_setup.bash
source "$(dirname "$0")/judge_setup.bash"
if [ ! -x "$chromium" ] && ! install_missing chromium fonts-dejavu-core; then
  echo "SKIP: chromium is not installed and cannot be installed here"
  exit 77
fi
if ! command -v giftext >/dev/null 2>&1 && ! install_missing giflib-tools; then
  echo "SKIP: giflib-tools is not installed and cannot be installed here"
  exit 77
fi
need_pil

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# playwright-core only drives a browser; it downloads none.
need_npm_package playwright-core "$playwright_version"
playwright=$npm_package

mapfile -t pages < <("$KT_RECT_PAGES" "$work/out")
[ ${#pages[@]} -eq 2 ] || { echo "FAIL: the tool wrote ${#pages[@]} pages, not 2"; exit 1; }

# giflib reads every GIF of the pages, the spacers included.
for gif in "$work"/out/*/*.gif; do
  giftext -r "$gif" >/dev/null 2>&1 || { echo "FAIL: giflib cannot read $(basename "$gif")"; exit 1; }
done

for page in "${pages[@]}"; do
  shots="$work/shots-$(basename "$page" .htm)"
  mkdir -p "$shots"
  timeout 180 node "$here/rect_page_hover.cjs" "$playwright" "$chromium" "$page" "$shots"
  "$python" "$here/rect_page_check.py" "$page" "$shots"
done
