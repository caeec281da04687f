#!/usr/bin/env bash
# Takes the screenshots of the manual (setup/dist/manual/*.png) on a virtual
# screen, each scene set up by the test helper manual_shots. Each picture is
# cropped to its window and stored with a reduced palette to keep it small.
#
#   tools/manual-screenshots.sh [BUILD_DIR]     (default: build-sanitize)
#
# Needs xvfb (xvfb-run), ImageMagick (import, /usr/bin/convert) and a build
# of the target manual_shots. When openbox is installed it runs as window
# manager, so that the windows show their frames and captions.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-sanitize}"

if [[ -z "${KT_SHOTS_INNER:-}" ]]; then
  export KT_SHOTS_INNER=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

helper="$PWD/$build/tests/manual_shots"
picture="$PWD/app/sample/sample.jpg"
out="$PWD/setup/dist/manual"
[[ -x "$helper" ]] || { echo "missing $helper: build it first" >&2; exit 1; }
mkdir -p "$out"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Folders of our own: the window opens at its default place and size, and
# the paths that the windows show name a typical home folder, not this one.
export HOME=/home/anna XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime"
export ASAN_OPTIONS=detect_leaks=0
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  sleep 1
fi
mkdir -p "$work/pictures"
cp "$picture" "$work/pictures/sunset.jpg"

# store NAME SCREEN.png [CROP]: a small palette PNG of the (cropped) picture.
store() {
  local name=$1 screen=$2
  /usr/bin/convert "$screen" ${3:+-crop "$3"} +repage \
    +dither -colors 256 -define png:compression-level=9 -strip "$out/$name.png"
  echo "$name.png: $(identify -format %wx%h "$out/$name.png"), $(stat -c %s "$out/$name.png") bytes"
}

# scene NAME: the helper sets the scene up and says what to photograph.
scene() {
  local name=$1 line="" pid
  (cd "$work" && exec "$helper" "$name" "$work/pictures/sunset.jpg") > "$work/shot.txt" &
  pid=$!
  for _ in $(seq 100); do
    line="$(grep '^shot ' "$work/shot.txt" || true)"
    [[ -n "$line" ]] && break
    sleep 0.1
  done
  if [[ -z "$line" ]]; then
    echo "scene $name did not come up" >&2
    kill "$pid" 2>/dev/null || true
    exit 1
  fi
  read -r _ x y w h <<<"$line"
  import -window root "$work/screen.png"
  store "$name" "$work/screen.png" "${w}x${h}+${x}+${y}"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

for name in start equal count lines rects snap load-options formats properties question about destination; do
  scene "$name"
done
