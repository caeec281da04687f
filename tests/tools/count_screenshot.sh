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

# The photo, of a size that 4 and 3 do not divide.
kt_landscape_photo "$work/photo.jpg"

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
