#!/usr/bin/env bash
# Screenshots of the rectangles page's selection and of what asks or refuses
# before an edit, in docs/screenshots/, taken of the real program on a
# virtual X display and worked with xdotool and the keyboard as a user would:
#   rect-selection.png      two rectangles, the first selected and moved with
#                           the arrow keys
#   properties-numbers.png  the properties dialog with the rectangle's place
#   properties-refused.png  a width beyond the picture, refused in the dialog
#   discard-question.png    Load with the rectangles not saved
# Usage: tests/tools/history_screenshots.sh   (after a build of build/)
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=tests/tools/real_window.bash
source tests/tools/real_window.bash

# A picture of a shop window: a wall, two posters and a door.
/usr/bin/convert -size 560x220 gradient:'#e9e2d0'-'#c9b99a' \
  -fill '#2f5d8a' -draw 'rectangle 40,30 180,150' \
  -fill '#b5462f' -draw 'rectangle 230,40 350,190' \
  -fill '#3d2b1f' -draw 'rectangle 420,20 520,215' \
  "$work/shop.bmp"

# shellcheck disable=SC2016  # the commands expand their variables inside
kt_real_window "$work/shop.bmp" "$PWD/build/tilvara.exe" '
  shot() { sleep 0.8; import -window root "$out/$1"; }
  at() { xdotool mousemove --window "$win" "$1" "$2"; }
  sleep 2
  xdotool windowactivate --sync "$win"
  # The Custom pieces tab, and a rectangle round each poster (the viewport
  # starts 16 pixels in).
  at 242 244
  xdotool click 1
  sleep 0.3
  drag 56 46 196 166
  drag 246 56 366 206
  # A click selects the first; Right three times, Shift+Down once.
  at 120 100
  sleep 0.2
  xdotool click 1
  for _ in 1 2 3; do xdotool key Right; sleep 0.1; done
  xdotool key shift+Down
  at 560 300
  shot rect-selection.png
  # Page Down selects the second, Enter opens its properties.
  xdotool key Next Return
  dialog=$(wait_for "^\[ \(")
  xdotool windowactivate --sync "$dialog"
  xdotool type --delay 5 "red.htm"
  xdotool key Tab
  xdotool type --delay 5 "Red poster"
  shot properties-numbers.png
  # Width 400: beyond the picture; Enter keeps the dialog open and says why.
  xdotool key Tab Tab Tab Tab
  xdotool key ctrl+a
  xdotool type --delay 5 "400"
  xdotool key Return
  shot properties-refused.png
  xdotool key Escape
  sleep 0.3
  # Load, the picture chosen again: the rectangles are not saved.
  xdotool windowactivate --sync "$win"
  xdotool key ctrl+o
  open=$(wait_for "^Open$")
  xdotool windowactivate --sync "$open"
  sleep 0.5
  xdotool type --delay 5 "$photo"
  xdotool key Return
  sleep 1
  shot discard-question.png
  xdotool key Escape
' opened
ls -l "$out"/rect-selection.png "$out"/properties-*.png "$out"/discard-question.png
