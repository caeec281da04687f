#!/usr/bin/env bash
# The page of lossless JPEG pieces in headless Chromium against the whole
# picture shown by Chromium in the same place: the two screenshots must be
# the same, pixel for pixel. 4:2:0, 4:2:2, 4:4:4 and greyscale pictures; cut lines with
# pieces at the right and bottom edges.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=tests/judges/judge_setup.bash
source "$here/judge_setup.bash"
need_tilvara_split
need_pil
need_jsonschema
need_chromium
if ! command -v cjpeg >/dev/null 2>&1 && ! install_missing libjpeg-turbo-progs; then
  echo "SKIP: cjpeg (libjpeg-turbo-progs) is not installed and cannot be installed here"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/out"
/usr/bin/convert -size 250x170 plasma:fractal -seed 5 "$work/source.ppm" 2>/dev/null ||
  /usr/bin/convert -size 250x170 gradient:red-blue "$work/source.ppm"
printf 'y48\r\ny160\r\nx32\r\nx96\r\n' >"$work/cut.tvl"

shoot() { shoot_page "$1" "$2" 400,300 "$work/profile"; }

for sampling in "-sample 2x2" "-sample 2x1" "-sample 1x1" "-grayscale"; do
  name=p$(echo "$sampling" | tr -dc '0-9a-z')
  # shellcheck disable=SC2086  # the options are several words
  cjpeg -quality 90 $sampling -outfile "$work/$name.jpg" "$work/source.ppm"
  "$TILVARA_SPLIT" --quiet --lossless --layout lines --lines "$work/cut.tvl" --out "$work/out" \
    --report "$work/report.jsonl" "$work/$name.jpg" >/dev/null
  check_report "$work/report.jsonl"
  page=$work/out/$name/$name.htm
  # The same page with one cell: the whole picture.
  whole=$work/out/$name/whole.htm
  awk -v src="../../$name.jpg" '
    /^<TR>$/ && !done { print "<TR>"; print "<TD><img src=\"" src "\" border=0 height=170 width=250></TD>"; print "</TR>"; done = 1; skip = 1; next }
    /^<\/table>/ { skip = 0 }
    !skip { print }' "$page" >"$whole"
  shoot "$page" "$work/page.png"
  shoot "$whole" "$work/whole.png"
  differ=$(/usr/bin/compare -metric AE "$work/page.png" "$work/whole.png" null: 2>&1 || true)
  if [ "$differ" != 0 ]; then
    echo "FAIL: the $name page differs from the whole picture in $differ pixels"
    exit 1
  fi
  echo "ok: $name page as the whole picture"
done
