#!/usr/bin/env bash
# Installs the Debian packages that are missing from the list given.
# Usage: scripts/install-deps.sh build|test|screenshots|fuzz
set -euo pipefail

build_pkgs=(cmake g++ make pkg-config qt6-base-dev libjpeg62-turbo-dev libgtest-dev libgmock-dev
            libbenchmark-dev libgl-dev libgif-dev libspng-dev zlib1g-dev libdeflate-dev libwebp-dev
            libexif-dev liblcms2-dev libturbojpeg0-dev libswscale-dev libavif-dev)
test_pkgs=(xvfb xauth x11-apps imagemagick libjpeg-turbo-progs giflib-tools
           python3 python3-pil chromium fonts-dejavu-core clang-format webp
           liblcms2-utils netpbm clang-tidy python3-jsonschema libavif-bin)
# The scale-out judge: GNU parallel sends pictures to an SSH server of its
# own on 127.0.0.1 and gathers the reports with jq.
scale_out_pkgs=(parallel openssh-server openssh-client rsync jq)
# The Debian package's check (tests/package/check.sh): lintian, the desktop
# entry and AppStream validators, the file types as the desktop sees them.
package_pkgs=(lintian appstream desktop-file-utils shared-mime-info xdg-utils libfile-mimeinfo-perl dpkg-dev fakeroot file)
# Node.js with npm runs the browser judges' mouse driver, and npm fetches the
# zoom page's viewer (OpenSeadragon) when the build is configured; a machine
# may have its own Node.js outside Debian's packages, which then serves.
node_pkgs=(nodejs npm)
# The manual's screenshots: a virtual display with a window manager, so the
# windows have their title bars; xdotool drives the installer's windows
# (tools/setup-by-hand.sh).
screenshot_pkgs=(xvfb xauth imagemagick openbox fonts-dejavu-core xdotool)
# The fuzz build (cmake --preset fuzz, scripts/fuzz.sh): clang with its
# libFuzzer and sanitizer runtimes.
fuzz_pkgs=(clang libclang-rt-14-dev)

want=("${build_pkgs[@]}")
# The build goes on without npm, and refuses the zoom page then.
if ! command -v npm >/dev/null; then want+=("${node_pkgs[@]}"); fi
# What the mode cannot do without; the rest only skips the tests that need it.
needed=("${build_pkgs[@]}")
if [ "${1:-build}" = test ]; then
  want+=("${test_pkgs[@]}")
  want+=("${package_pkgs[@]}")
  want+=("${scale_out_pkgs[@]}")
  if ! command -v node >/dev/null || ! command -v npm >/dev/null; then want+=("${node_pkgs[@]}"); fi
fi
if [ "${1:-build}" = screenshots ]; then want+=("${screenshot_pkgs[@]}"); fi
if [ "${1:-build}" = fuzz ]; then
  want+=("${fuzz_pkgs[@]}")
  needed+=("${fuzz_pkgs[@]}")
fi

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
install() { DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@" >/dev/null; }
if ! install "${missing[@]}"; then
  # One package that cannot be had must not keep the others out; the needed
  # packages are checked again below, the test tools are skipped by the
  # tests that need them.
  for p in "${missing[@]}"; do install "$p" || echo "Could not install $p" >&2; done
fi
# openssh-server is here for the scale-out judge, which starts a server of
# its own; the system's SSH service that the package starts on a machine
# with systemd is stopped and disabled again, as it was not there before.
if [[ " ${missing[*]} " == *" openssh-server "* ]] && [ -d /run/systemd/system ]; then
  systemctl disable --now ssh.service ssh.socket >/dev/null 2>&1 || true
fi
for p in "${needed[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    echo "The build needs the Debian package $p, which could not be installed." >&2
    exit 1
  fi
done
