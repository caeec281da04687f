#!/usr/bin/env bash
# Makes the manual's screenshots in docs/screenshots/ on a virtual X display
# with a window manager, so the windows have their title bars:
#   main-window.png        a picture larger than the viewport, both scroll bars
#   lines-page.png         three cut lines drawn with the mouse
#   custom-pieces-page.png three rectangles, one being dragged, and the
#                          properties dialog
# Usage: tests/tools/screenshots.sh [default|sanitize]   (the build preset)
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh screenshots

preset=${1:-default}
case "$preset" in
  default) build=build ;;
  sanitize) build=build-sanitize ;;
  *) echo "Unknown preset $preset" >&2; exit 2 ;;
esac
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j2 --target gui_screenshots
mkdir -p docs/screenshots

# Leaks are the tests' business; the X libraries' caches would only be noise.
export ASAN_OPTIONS=detect_leaks=0
env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -e
  openbox >/dev/null 2>&1 &
  wm=$!
  trap "kill $wm" EXIT
  sleep 1
  "$1" main app/sample/sample.jpg docs/screenshots/main-window.png
  "$1" lines app/sample/sample.jpg docs/screenshots/lines-page.png
  "$1" rects app/sample/sample.jpg docs/screenshots/custom-pieces-page.png
' screenshots "$build/tests/gui_screenshots"
ls -l docs/screenshots
