#!/usr/bin/env bash
# The screenshot of the zoom page's options in docs/screenshots/, taken of
# the real program on a virtual X display and worked with the mouse and the
# keyboard as a user would: zoom-page-options.png, the Zoom style chosen in
# the page style box, whose tile size box and layout box (here 512 pixels,
# IIIF) take the base address's row.
# Usage: tests/tools/zoom_page_options_screenshot.sh   (after a build of build/)
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=tests/tools/real_window.bash
source tests/tools/real_window.bash

kt_landscape_photo "$work/photo.jpg"

# shellcheck disable=SC2016  # the commands expand their variables inside
kt_real_window "$work/photo.jpg" "$PWD/build/tilvara.exe" '
  sleep 2
  xdotool key ctrl+0
  # The output panel is the 305 pixels at the right of the window, its
  # lower 168 pixels: the page style box at 54, 3 there, the tile size box
  # at 44, 120 and the layout box at 182, 120.
  eval "$(xdotool getwindowgeometry --shell "$win")"
  left=$((WIDTH - 305)) top=$((HEIGHT - 168))
  xdotool mousemove --window "$win" $((left + 100)) $((top + 13)) click 1
  sleep 0.5
  xdotool key End Return
  sleep 0.5
  xdotool mousemove --window "$win" $((left + 70)) $((top + 130)) click 1
  xdotool key ctrl+a
  xdotool type 512
  xdotool key Tab
  sleep 0.3
  xdotool mousemove --window "$win" $((left + 240)) $((top + 130)) click 1
  sleep 0.5
  xdotool key End Return
  sleep 0.5
  xdotool mousemove --window "$win" 10 10
  sleep 0.5
  import -window root "$out/zoom-page-options.png"
'
echo "$out/zoom-page-options.png"
