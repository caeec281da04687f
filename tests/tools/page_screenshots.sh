#!/usr/bin/env bash
# Makes the README's screenshots of the five page styles in docs/screenshots/:
# the bundled sample picture split by tilvara-split and each page shown by
# headless Chromium at 800 x 600, the responsive page at 400 x 600, where
# it scales the picture down to the window:
#   page-classic.png      --page classic, a 4 x 3 grid (the default page)
#   page-responsive.png   --page responsive, the same grid in a narrow window
#   page-email.png        --page email, the same grid
#   page-map.png          --page map, three rectangles with links
#   page-zoom.png         --page zoom, the deep-zoom viewer with its tiles in
# Usage: tests/tools/page_screenshots.sh [BUILD]   (a build folder; build unless given)
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh test
build=${1:-build}
[ -f "$build/CMakeCache.txt" ] || cmake --preset default >/dev/null
cmake --build "$build" -j2 --target tilvara-split
mkdir -p docs/screenshots

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=0
split=$build/tilvara-split
sample=app/sample/sample.jpg
# Three rectangles: the sun, the trees on the left and on the right.
printf '%s\r\n' '[General]' 'SplitNr=3' '[Split]' \
  '1x1=400' '1y1=80' '1x2=500' '1y2=180' '1url=https://example.com/sun' '1ALT=The sun' \
  '2x1=30' '2y1=130' '2x2=160' '2y2=250' '2url=https://example.com/trees' '2ALT=Trees' \
  '3x1=530' '3y1=120' '3x2=630' '3y2=250' '3url=https://example.com/pines' '3ALT=Pines' \
  >"$work/sample.tvr"

# shoot STYLE WIDTH,HEIGHT PNG [CHROMIUM OPTIONS...]: the page of that style
# in headless Chromium at device scale 1, in sRGB.
shoot() {
  local page=$work/$1/sample/sample.htm
  timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-background-networking \
    --no-first-run --hide-scrollbars --force-device-scale-factor=1 --force-color-profile=srgb \
    --user-data-dir="$work/profile" --window-size="$2" --screenshot="$PWD/$3" "${@:4}" \
    "file://$page" >/dev/null 2>&1 || true
  [ -s "$3" ] || { echo "Chromium made no screenshot of the $1 page" >&2; exit 1; }
}

"$split" --quiet --grid 4x3 --out "$work/classic" "$sample" >/dev/null
"$split" --quiet --grid 4x3 --page responsive --out "$work/responsive" "$sample" >/dev/null
"$split" --quiet --grid 4x3 --page email --base-url https://example.com/mail/ --out "$work/email" \
  "$sample" >/dev/null
"$split" --quiet --layout rects --rects "$work/sample.tvr" --page map --out "$work/map" \
  "$sample" >/dev/null
"$split" --quiet --page zoom --tile 256 --out "$work/zoom" "$sample" >/dev/null
# The e-mail page names its pieces by the address they will have; here they
# are shown from the folder.
sed -i 's|https://example.com/mail/||g' "$work/email/sample/sample.htm"

shoot classic 800,600 docs/screenshots/page-classic.png
shoot responsive 400,600 docs/screenshots/page-responsive.png
shoot email 800,600 docs/screenshots/page-email.png
shoot map 800,600 docs/screenshots/page-map.png
shoot zoom 800,600 docs/screenshots/page-zoom.png --allow-file-access-from-files \
  --virtual-time-budget=10000
ls -l docs/screenshots/page-*.png
