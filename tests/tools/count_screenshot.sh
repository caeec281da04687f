#!/usr/bin/env bash
# The screenshot of equal pieces by count in docs/screenshots/, taken of the
# real program on a virtual X display and worked with the keyboard as a user
# would: count-mode-preview.png, a 601 x 341 photo cut into 4 x 3 pieces,
# with the dashed preview of the cuts over the picture.
# Usage: tests/tools/count_screenshot.sh   (after a build of build/)
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=tests/tools/real_window.bash
source tests/tools/real_window.bash

# The photo: a sky, a sun, hills and a lake, of a size that 4 and 3 do not divide.
/usr/bin/convert -size 601x341 gradient:'#6fa8dc'-'#f6d7a7' \
  -fill '#ffd34d' -draw 'circle 420,110 420,150' \
  -fill '#4f7a3a' -draw 'polygon 0,240 110,190 240,225 375,180 601,230 601,341 0,341' \
  -fill '#2f5d8a' -draw 'ellipse 195,300 135,26 0,360' \
  -quality 90 "$work/photo.jpg"

# shellcheck disable=SC2016  # the commands expand their variables inside
kt_real_window "$work/photo.jpg" "$PWD/build/tilvara.exe" '
  sleep 2
  # Fitted to the window.
  xdotool key ctrl+0
  sleep 0.3
  # Alt+Y checks "By count"; Tab goes to the columns, then the rows.
  xdotool key alt+y
  sleep 0.3
  xdotool key Tab ctrl+a
  xdotool type 4
  xdotool key Tab ctrl+a
  xdotool type 3
  xdotool key Tab
  sleep 1
  import -window root "$out/count-mode-preview.png"
'
echo "$out/count-mode-preview.png"
