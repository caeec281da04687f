#!/usr/bin/env bash
# Makes the manual's screenshots in docs/screenshots/ on a virtual X display
# with a window manager, so the windows have their title bars:
#   main-window.png        a picture larger than the viewport, both scroll bars
#   lines-page.png         three cut lines drawn with the mouse
#   custom-pieces-page.png three rectangles, one being dragged, and the
#                          properties dialog
#   transparent-png.png    a PNG with transparent parts over the checkerboard,
#                          a cut line across them
#   output-options.png     the responsive page at 2x density, GIF pieces with
#                          their palette box, Also AVIF checked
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

# A picture with alpha: soft discs and a half-transparent band on nothing.
logo=$(mktemp -d)
trap 'rm -rf "$logo"' EXIT
/usr/bin/python3 - "$logo/logo.png" <<'PY'
import sys
from PIL import Image, ImageDraw
im = Image.new("RGBA", (480, 320), (0, 0, 0, 0))
draw = ImageDraw.Draw(im)
draw.ellipse((30, 30, 230, 230), fill=(220, 40, 40, 255))
draw.ellipse((170, 60, 370, 260), fill=(40, 90, 220, 160))
draw.rectangle((0, 250, 479, 300), fill=(30, 160, 60, 100))
draw.text((300, 20), "transparent", fill=(0, 0, 0, 255))
im.save(sys.argv[1])
PY

# Leaks are the tests' business; the X libraries' caches would only be noise.
export ASAN_OPTIONS=detect_leaks=0
# The window shows the folder it was started in beside Save in: a folder of
# a private mount namespace, so that no folder of this machine is in the
# pictures (unless the repository itself is below /srv).
neutral=()
case $PWD/ in
  /srv/*) ;;
  *) neutral=(unshare --mount --propagation private bash -c
              'mount -t tmpfs tmpfs /srv && mkdir -p /srv/www/pictures && cd /srv/www/pictures &&
               exec "$@"' neutral) ;;
esac
root=$PWD
env -u QT_QPA_PLATFORM "${neutral[@]}" xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -e
  openbox >/dev/null 2>&1 &
  wm=$!
  trap "kill $wm" EXIT
  sleep 1
  "$1" main "$3/app/sample/sample.jpg" "$3/docs/screenshots/main-window.png"
  "$1" lines "$3/app/sample/sample.jpg" "$3/docs/screenshots/lines-page.png"
  "$1" rects "$3/app/sample/sample.jpg" "$3/docs/screenshots/custom-pieces-page.png"
  "$1" output "$3/app/sample/sample.jpg" "$3/docs/screenshots/output-options.png"
  "$1" transparent "$2" "$3/docs/screenshots/transparent-png.png"
' screenshots "$root/$build/tests/gui_screenshots" "$logo/logo.png" "$root"
ls -l docs/screenshots
