#!/usr/bin/env bash
# The screenshot of a picture beyond the picture budget opened as a reduced
# preview: the real program on a virtual X display, the picture under a
# budget of 64 megapixels, with cut lines drawn over it. A 32000 x 32000
# JPEG (1 gigapixel, shown at 1/4) gives docs/screenshots/preview-1gp.png;
# a 20000 x 15000 PNG (shown at 1/4, reduced while it is read) gives
# docs/screenshots/preview-png.png.
# Usage: tests/tools/preview_screenshot.sh BIG [NAME [SECONDS]]   (after a
# build of build/): NAME.png in docs/screenshots (preview-1gp unless given),
# taken SECONDS after the start (12 unless given: the preview of a
# gigapixel takes some seconds to read).
# Make BIG.JPG from the worktree root with
#   source bench/common.sh; kt_make_photo "$(kt_pick_photo)" photo.jpg 8000x6000
#   vips embed photo.jpg big.jpg[Q=90] 0 0 32000 32000 --extend mirror
# and BIG.PNG with
#   vips embed "$(kt_pick_photo)" big.png[compression=1] 0 0 20000 15000 --extend mirror
set -euo pipefail
big=$(realpath "$1")
name=${2:-preview-1gp}
seconds=${3:-12}
cd "$(dirname "$0")/../.."
# shellcheck source=tests/tools/real_window.bash
source tests/tools/real_window.bash

mkdir -p "$XDG_CONFIG_HOME/korvo-tilvara"
printf '[SOFTWARE]\n[SOFTWARE\\Korvo Tilvara]\n"MaxPixels"=dword:04000000\n' \
  >"$XDG_CONFIG_HOME/korvo-tilvara/local-machine.reg"

# shellcheck disable=SC2016  # the commands expand their variables inside
KT_SHOT=$name KT_WAIT=$seconds kt_real_window "$big" "$PWD/build/tilvara.exe" '
  sleep "$KT_WAIT"
  # Where the window went while the picture was read.
  xdotool windowmove --sync "$win" 20 20
  xdotool mousemove --window "$win" 140 245 click 1
  sleep 0.5
  drag 120 20 122 180
  drag 30 90 300 92
  sleep 0.5
  import -window root "$out/$KT_SHOT.png"
'
/usr/bin/convert "$out/$name.png" -crop 680x470+0+0 +repage "$out/$name.png"
echo "$out/$name.png"
