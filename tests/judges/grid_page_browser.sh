#!/usr/bin/env bash
# Opens equal-pieces and custom-lines JPEG pages in headless Chromium and
# checks that the table shows the pieces side by side, without gap or seam.
# Needs KT_SPLIT_PAGES (the test tool that writes the pages).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3

if [ ! -x "${KT_SPLIT_PAGES:-}" ]; then
  echo "KT_SPLIT_PAGES does not name the split_pages test tool" >&2
  exit 1
fi

# shellcheck source=tests/judges/judge_setup.bash
source "$(dirname "$0")/judge_setup.bash"
need_chromium
need_pil

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mapfile -t pages < <("$KT_SPLIT_PAGES" "$work/out")
[ ${#pages[@]} -eq 2 ] || { echo "FAIL: the tool wrote ${#pages[@]} pages, not 2"; exit 1; }

for page in "${pages[@]}"; do
  shot="$work/$(basename "$page" .htm).png"
  shoot_page "$page" "$shot" 640,480 "$work/profile"
  "$python" "$here/grid_page_check.py" "$page" "$shot"
done
