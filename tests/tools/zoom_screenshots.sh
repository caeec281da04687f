#!/usr/bin/env bash
# Screenshots of the zoom in docs/screenshots/, taken of the real program on
# a virtual X display and worked with xdotool as a user would:
#   zoom-fitted.png      an 8000 x 6000 photo, opened fitted to the window
#   zoom-100-rect.png    the same at 100 % with a rectangle drawn
#   zoom-out-marks.png   zoomed out again: the rectangles' outlines show
# Usage: tests/tools/zoom_screenshots.sh   (after a build of build/)
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=tests/tools/real_window.bash
source tests/tools/real_window.bash

# The photo: a sky, a sun, hills and a lake, 8000 x 6000, as a JPEG.
/usr/bin/convert -size 8000x6000 gradient:'#6fa8dc'-'#f6d7a7' \
  -fill '#ffd34d' -draw 'circle 5600,1900 5600,2500' \
  -fill '#4f7a3a' -draw 'polygon 0,4200 1500,3300 3200,3900 5000,3100 8000,4000 8000,6000 0,6000' \
  -fill '#2f5d8a' -draw 'ellipse 2600,5200 1800,450 0,360' \
  -fill '#3d2b1f' -draw 'rectangle 6400,3500 6520,4300' \
  -fill '#2e6b2e' -draw 'circle 6460,3350 6460,3750' \
  -quality 85 "$work/photo-8000x6000.jpg"

# shellcheck disable=SC2016  # the commands expand their variables inside
kt_real_window "$work/photo-8000x6000.jpg" "$PWD/build/tilvara.exe" '
  sleep 0.5
  shot() { sleep 0.8; import -window root "$out/$1"; }
  # Ctrl+O, the file name typed into the dialog, Enter.
  sleep 1
  xdotool key ctrl+o
  dialog=$(wait_for "^Open$")
  xdotool windowactivate --sync "$dialog"
  sleep 0.5
  xdotool type --delay 5 "$photo"
  xdotool key Return
  sleep 6
  xdotool windowactivate --sync "$win"
  shot zoom-fitted.png
  # Positions are inside the window, wherever the window manager put it:
  # the viewport starts 16 pixels in.
  at() { xdotool mousemove --window "$win" "$1" "$2"; }
  # 100 % with Ctrl+1, then the wheel scrolls to the tree: Shift + wheel
  # to the left, the wheel down.
  xdotool key ctrl+1
  at 300 120
  xdotool keydown shift
  for _ in $(seq 15); do xdotool click 4; sleep 0.05; done
  xdotool keyup shift
  for _ in $(seq 8); do xdotool click 5; sleep 0.05; done
  # The Custom pieces tab, and a rectangle round the crown of the tree.
  at 242 244
  xdotool click 1
  sleep 0.3
  at 150 30
  xdotool mousedown 1
  for s in 1 2 3 4 5 6; do at $((150 + 55 * s)) $((30 + 28 * s)); sleep 0.05; done
  xdotool mouseup 1
  at 560 200
  shot zoom-100-rect.png
  # A second rectangle beside it, then zoomed out with Ctrl + minus.
  at 40 60
  xdotool mousedown 1
  for s in 1 2 3; do at $((40 + 30 * s)) $((60 + 45 * s)); sleep 0.05; done
  xdotool mouseup 1
  for _ in 1 2 3 4 5; do xdotool key ctrl+minus; sleep 0.3; done
  at 560 200
  shot zoom-out-marks.png
' closed
ls -l "$out"/zoom-*.png
