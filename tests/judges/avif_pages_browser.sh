#!/usr/bin/env bash
# The pieces of --format avif,webp,jpeg and the pages that offer them,
# judged by tools of their own: avifdec (libavif's decoder) decodes every
# AVIF piece to the piece's size, within a PSNR of 32 dB or more (quality 75)
# of the piece's exact pixels (the same split's PNG pieces); html-validate
# passes the responsive and image-map pages under its recommended rules;
# headless Chromium (driven by playwright-core, avif_pages_browser.cjs)
# loads each <picture>'s AVIF source and neither fallback, and nothing on
# the page moves as the pieces arrive. Needs TILVARA_SPLIT; KT_JUDGE_CACHE
# names a folder to keep the npm installs in.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
chromium=/usr/bin/chromium
playwright_version=1.66.0
html_validate_version=9.7.1

# shellcheck source=tests/judges/judge_setup.bash
source "$(dirname "$0")/judge_setup.bash"
need_tilvara_split
if ! command -v avifdec >/dev/null 2>&1 && ! install_missing libavif-bin; then
  echo "SKIP: avifdec is not installed and cannot be installed here"
  exit 77
fi
need_chromium

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A photo of sizes that the grid does not divide, so the pieces differ.
/usr/bin/convert "$KT_TEST_DATA_DIR/../../app/sample/sample.jpg" -resize '601x341!' \
  -quality 92 "$work/photo.jpg"

split() {  # OUT PAGE FORMATS
  mkdir -p "$1"
  "$TILVARA_SPLIT" --grid 3x2 --page "$2" --format "$3" --quality 75 --quiet --out "$1" \
    "$work/photo.jpg" >/dev/null
}
split "$work/responsive" responsive avif,webp,jpeg
split "$work/map" map avif,webp,jpeg
split "$work/exact" responsive png

# avifdec: every AVIF piece at its size and near its pixels.
count=0
for avif in "$work"/responsive/photo/*.avif "$work"/map/photo/*.avif; do
  name=$(basename "$avif" .avif)
  exact="$work/exact/photo/$name.png"
  if [ ! -f "$exact" ]; then
    # The image map's one picture is the whole photo.
    exact="$work/whole.png"
    /usr/bin/convert "$work/photo.jpg" "$exact"
  fi
  avifdec "$avif" "$work/decoded.png" >/dev/null || { echo "FAIL: avifdec cannot decode $name.avif"; exit 1; }
  want=$(/usr/bin/identify -format '%wx%h' "$exact")
  got=$(/usr/bin/identify -format '%wx%h' "$work/decoded.png")
  [ "$got" = "$want" ] || { echo "FAIL: $name.avif decodes to $got, not $want"; exit 1; }
  psnr=$(/usr/bin/compare -metric PSNR "$exact" "$work/decoded.png" null: 2>&1 || true)
  awk -v p="$psnr" 'BEGIN { exit !(p + 0 >= 32) }' ||
    { echo "FAIL: $name.avif is $psnr dB from the piece, less than 32"; exit 1; }
  echo "ok: $(basename "$(dirname "$(dirname "$avif")")") $name.avif $got, $psnr dB"
  count=$((count + 1))
done
[ "$count" -eq 7 ] || { echo "FAIL: $count AVIF pieces, not 7"; exit 1; }

need_npm_package html-validate "$html_validate_version"
for style in responsive map; do
  if node "$npm_package/bin/html-validate.mjs" --config "$here/styled_page_recommended.json" \
      "$work/$style/photo/photo.htm" >"$work/out" 2>&1; then
    echo "ok: html-validate passes the $style page"
  else
    echo "FAIL: html-validate on the $style page:"
    cat "$work/out"
    exit 1
  fi
done

need_npm_package playwright-core "$playwright_version"
timeout 300 node "$here/avif_pages_browser.cjs" "$npm_package" "$chromium" \
  "$work/responsive/photo/photo.htm" "$work/map/photo/photo.htm"
