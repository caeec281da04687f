#!/usr/bin/env bash
# The screenshot of snapping in docs/screenshots/, taken of the real program
# on a virtual X display and worked with the mouse as a user would:
# snap-guide.png, a second rectangle drawn beside the first on the
# "Custom pieces" page, its moving corner pulled onto the first one's bottom
# edge and the picture's right edge, with the magenta guides shown while the
# button is held (the window down to its layout pages).
# Usage: tests/tools/snap_screenshot.sh   (after a build of build/)
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=tests/tools/real_window.bash
source tests/tools/real_window.bash

# The photo: a sky, a sun and hills, small enough to show whole at 100 %.
/usr/bin/convert -size 560x200 gradient:'#6fa8dc'-'#f6d7a7' \
  -fill '#ffd34d' -draw 'circle 420,70 420,100' \
  -fill '#4f7a3a' -draw 'polygon 0,150 110,120 240,140 375,110 560,145 560,200 0,200' \
  -quality 90 "$work/photo.jpg"

# The picture starts 16 pixels from the window's left edge (the left strip).
# shellcheck disable=SC2016  # the commands expand their variables inside
kt_real_window "$work/photo.jpg" "$PWD/build/tilvara.exe" '
  sleep 3
  # The main window itself: the hidden about box shares the start of its
  # caption.
  win=$(xdotool search --onlyvisible --name "^Korvo Tilvara 1.3" | head -1)
  xdotool windowmove --sync "$win" 20 20
  sleep 0.5
  # The "Custom pieces" tab, at the top of the lower area.
  xdotool mousemove --window "$win" 200 242 click 1
  sleep 0.5
  sleep 0.5
  drag 76 40 266 150
  # Pressed 4 pixels right of the first rectangle, let go only after the shot.
  xdotool mousemove --window "$win" 270 60 mousedown 1
  xdotool mousemove --window "$win" 420 120
  xdotool mousemove --window "$win" 572 147
  sleep 0.5
  # The window above its Base URL and Save in rows, which name the shots'"'"'
  # own folder.
  import -window root -crop 628x372+19+20 +repage "$out/snap-guide.png"
  xdotool mouseup 1
'
echo "$out/snap-guide.png"
