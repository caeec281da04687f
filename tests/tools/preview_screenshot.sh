#!/usr/bin/env bash
# The screenshot of a picture beyond the picture budget opened as a reduced
# preview, in docs/screenshots/preview-1gp.png: the real program on a
# virtual X display, a 32000 x 32000 JPEG (1 gigapixel) under a budget of
# 64 megapixels (shown at 1/4), with cut lines drawn over it.
# Usage: tests/tools/preview_screenshot.sh BIG.JPG   (after a build of build/)
# Make BIG.JPG from the worktree root with
#   source bench/common.sh; kt_make_photo "$(kt_pick_photo)" photo.jpg 8000x6000
#   vips embed photo.jpg big.jpg[Q=90] 0 0 32000 32000 --extend mirror
set -euo pipefail
big=$(realpath "$1")
cd "$(dirname "$0")/../.."
# shellcheck source=tests/tools/real_window.bash
source tests/tools/real_window.bash

mkdir -p "$XDG_CONFIG_HOME/korvo-tilvara"
printf '[SOFTWARE]\n[SOFTWARE\\Korvo Tilvara]\n"MaxPixels"=dword:04000000\n' \
  >"$XDG_CONFIG_HOME/korvo-tilvara/local-machine.reg"

# shellcheck disable=SC2016  # the commands expand their variables inside
kt_real_window "$big" "$PWD/build/tilvara.exe" '
  # The preview of a gigapixel takes some seconds to decode.
  sleep 12
  xdotool mousemove --window "$win" 140 245 click 1
  sleep 0.5
  drag 120 20 122 180
  drag 30 90 300 92
  sleep 0.5
  import -window root "$out/preview-1gp.png"
'
/usr/bin/convert "$out/preview-1gp.png" -crop 680x470+0+0 +repage "$out/preview-1gp.png"
echo "$out/preview-1gp.png"
