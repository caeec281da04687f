#!/usr/bin/env bash
# Builds Korvo Tilvara (installing what is missing) and starts it.
# Without a display it splits the bundled sample picture with tilvara-split.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh build
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target tilvara tilvara-split

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/tilvara.exe "$@"
fi
echo "No display is available. Splitting the sample picture instead:"
out=$(mktemp -d)
build/tilvara-split --piece 160x120 --out "$out" app/sample/sample.jpg
echo "The page is $out/sample/sample.htm"
echo "To use the window without a display: xvfb-run -a build/tilvara.exe"
