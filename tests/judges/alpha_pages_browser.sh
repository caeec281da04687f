#!/usr/bin/env bash
# Splits a PNG picture with alpha into lossless PNG and WebP pieces with
# tilvara-split, as a grid and as rectangles (spaced by the transparent
# 0.png / 0.webp), opens each page in headless Chromium and checks that it
# shows exactly the picture over the page's background, the spacers
# invisible; the report of each split lists its files. Needs TILVARA_SPLIT.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3

# shellcheck source=tests/judges/judge_setup.bash
source "$(dirname "$0")/judge_setup.bash"
need_tilvara_split
need_chromium
need_pil
need_jsonschema

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$python" "$here/alpha_pages_check.py" make "$work/glass.png" "$work/glass.tvr"

for format in png webp; do
  for layout in equal rects; do
    out="$work/$format-$layout"
    mkdir -p "$out"
    args=(--format "$format" --layout "$layout" --out "$out" --quiet)
    [ "$format" = webp ] && args+=(--lossless)
    [ "$layout" = equal ] && args+=(--piece 40x30)
    [ "$layout" = rects ] && args+=(--rects "$work/glass.tvr")
    "$TILVARA_SPLIT" "${args[@]}" --report "$work/report.jsonl" "$work/glass.png" >/dev/null
    check_report "$work/report.jsonl"
    page="$out/glass/glass.htm"
    [ -f "$page" ] || { echo "FAIL: no page for $format $layout"; exit 1; }
    shot="$work/$format-$layout.png"
    shoot_page "$page" "$shot" 640,480 "$work/profile"
    "$python" "$here/alpha_pages_check.py" check "$work/glass.png" "$page" "$shot" "$layout" \
      "$work/glass.tvr"
  done
done
