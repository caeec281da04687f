#!/usr/bin/env bash
# The screenshots of the lossless counter lines in docs/screenshots/, taken of
# the real program on a virtual X display: a 4:2:0 JPEG photo with Lossless
# checked and cuts off its 16 x 16 block grid (drawn with it unchecked), on the three layout pages:
# lossless-counter-equal.png, lossless-counter-lines.png and
# lossless-counter-rects.png.
# Usage: tests/tools/lossless_counter_screenshots.sh   (after a build of build/)
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=tests/tools/real_window.bash
source tests/tools/real_window.bash

/usr/bin/convert -size 560x200 gradient:'#6fa8dc'-'#f6d7a7' \
  -fill '#4f7a3a' -draw 'polygon 0,150 110,110 240,135 375,100 560,140 560,200 0,200' \
  -sampling-factor 2x2 -quality 90 "$work/photo.jpg"

# shellcheck disable=SC2016  # the commands expand their variables inside
kt_real_window "$work/photo.jpg" "$PWD/build/tilvara.exe" '
  sleep 2
  # A press, a move and a release on the picture, in window coordinates.
  tab() { xdotool mousemove --window "$win" "$1" 245 click 1; sleep 0.5; }
  shot() { sleep 0.5; import -window root "$out/$1"; }
  # The picture lies at 16, 0 of the window, at its own size.
  xdotool key alt+o
  sleep 0.3
  # Pieces 56 wide, six entries above the whole width in the list: the cut
  # at x = 56 is off the grid.
  pick() {
    xdotool mousemove --window "$win" "$1" 333 click 1
    for _ in $(seq "$2"); do xdotool key Up; sleep 0.2; done
  }
  pick 60 6
  shot lossless-counter-equal.png
  # Drawn without Lossless, the cuts stay where they are drawn.
  lossless() { xdotool key alt+o; sleep 0.3; }
  # Lines at x = 101 and 333 and at y = 75.
  tab 140
  lossless
  drag 117 20 119 180
  drag 349 20 350 180
  drag 30 75 500 77
  lossless
  shot lossless-counter-lines.png
  # A rectangle from 101, 37 to 333, 171.
  tab 243
  lossless
  drag 117 37 349 171
  lossless
  shot lossless-counter-rects.png
'
for shot in equal lines rects; do
  /usr/bin/convert "$out/lossless-counter-$shot.png" -crop 680x470+0+0 +repage \
    "$out/lossless-counter-$shot.png"
  echo "$out/lossless-counter-$shot.png"
done
