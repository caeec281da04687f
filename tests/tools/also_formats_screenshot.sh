#!/usr/bin/env bash
# The screenshots of the format buttons and the "Also" formats in
# docs/screenshots/, taken of the real program on a virtual X display and
# worked with the mouse as a user would: save-as-formats.png, the window as
# it starts (the Classic page, which takes one format: the "Also" boxes
# off); also-avif.png, the responsive page chosen, JPEG pieces with "Also
# AVIF" checked (every piece as AVIF too, offered ahead of the JPEG).
# Usage: tests/tools/also_formats_screenshot.sh   (after a build of build/)
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=tests/tools/real_window.bash
source tests/tools/real_window.bash

# shellcheck disable=SC2016  # the commands expand their variables inside
kt_real_window "$PWD/app/sample/sample.jpg" "$PWD/build/tilvara.exe" '
  sleep 2
  import -window root "$out/save-as-formats.png"
  # The page style box beside Save As: Responsive is the second item.
  xdotool mousemove --window "$win" 420 242 click 1
  sleep 0.5
  xdotool key Down Return
  sleep 0.5
  # "Also AVIF", below the PNG button.
  xdotool mousemove --window "$win" 340 358 click 1
  sleep 0.5
  import -window root "$out/also-avif.png"
'
echo "$out/save-as-formats.png $out/also-avif.png"
