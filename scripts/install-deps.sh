#!/usr/bin/env bash
# Installs the Debian packages that are missing from the list given.
# Usage: scripts/install-deps.sh build|test|screenshots
set -euo pipefail

build_pkgs=(cmake g++ make qt6-base-dev libjpeg62-turbo-dev libgtest-dev libgmock-dev
            libbenchmark-dev libgl-dev libgif-dev)
test_pkgs=(xvfb xauth x11-apps imagemagick libjpeg-turbo-progs giflib-tools
           python3 python3-pil chromium fonts-dejavu-core nodejs npm)
# The manual's screenshots: a virtual display with a window manager, so the
# windows have their title bars.
screenshot_pkgs=(xvfb xauth imagemagick openbox fonts-dejavu-core)

want=("${build_pkgs[@]}")
if [ "${1:-build}" = test ]; then want+=("${test_pkgs[@]}"); fi
if [ "${1:-build}" = screenshots ]; then want+=("${screenshot_pkgs[@]}"); fi

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them as root: apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
