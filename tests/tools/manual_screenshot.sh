#!/usr/bin/env bash
# The screenshot of the manual in docs/screenshots/, taken of the real
# program on a virtual X display: manual-help.png, the help window that F1
# opens over the main window, showing the manual's first screen.
# Usage: tests/tools/manual_screenshot.sh   (after a build of build/)
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=tests/tools/real_window.bash
source tests/tools/real_window.bash

# shellcheck disable=SC2016  # the commands expand their variables inside
kt_real_window "" "$PWD/build/tilvara.exe" '
  sleep 2
  xdotool key F1
  sleep 2
  help=$(xdotool search --onlyvisible --name "Help|Manual|Korvo Tilvara Help" 2>/dev/null | tail -1)
  [ -n "$help" ] || { echo "No help window came up." >&2; exit 1; }
  import -window "$help" -frame "$out/manual-help.png"
' closed
echo "$out/manual-help.png"
