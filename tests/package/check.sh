#!/usr/bin/env bash
# Builds the Debian package in a release build of its own (only the two
# programs and what the package holds, through ccache when there is one),
# checks it with lintian and appstreamcli, installs it with dpkg, checks
# what the desktop sees of it and removes it again.
#
#   tests/package/check.sh [BUILD_DIR]    (default: build-package, made
#                                          with the preset "package")
#
# Installing needs root; without it the package is built and checked only.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build-package}"

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [[ "$build" == build-package ]]; then
  # Debian's hardening flags, as a package built by Debian's tools has them.
  CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake --preset package "${launcher[@]}" >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target package
deb="$(ls -t "$build"/korvo-tilvara_*.deb | head -1)"
echo "package: $deb"
dpkg-deb --field "$deb"

faults=0
fault() {
  echo "FAULT: $*"
  faults=$((faults + 1))
}

# lintian: no error (warnings are shown).
if ! lintian --fail-on error --tag-display-limit 0 "$deb"; then fault "lintian reports an error"; fi

# The libraries the programs open when first needed, which dpkg-shlibdeps
# does not see, are among the dependencies all the same.
depends=$(dpkg-deb --field "$deb" Depends)
for library in libavif libswscale; do
  if [[ ", $depends" == *", $library"[0-9]* ]]; then
    echo "ok: the package depends on $library"
  else
    fault "the package does not depend on $library: $depends"
  fi
done

if [[ $(id -u) -ne 0 ]]; then
  echo "not root: the package is not installed"
  [[ $faults -eq 0 ]]
  exit
fi

dpkg -i "$deb"
trap 'dpkg -r korvo-tilvara >/dev/null || true' EXIT

# What a user on the desktop meets, in a home of its own so that no
# setting of this machine's user takes part.
home="$(mktemp -d)"
trap 'dpkg -r korvo-tilvara >/dev/null || true; rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID

expect() {
  local what=$1 want=$2 got=$3
  if [[ "$got" == "$want" ]]; then
    echo "ok: $what: $got"
  else
    fault "$what: \"$got\", expected \"$want\""
  fi
}

command -v tilvara-split >/dev/null || fault "tilvara-split is not on the PATH"
command -v tilvara >/dev/null || fault "tilvara is not on the PATH"
# The whole help is taken first: a reader that stops after a line would cut
# the program off in mid-write.
help=$(tilvara-split --help) || fault "tilvara-split --help exits with $?"
if [[ $help == "Usage: tilvara-split"* ]]; then
  echo "ok: tilvara-split --help"
else
  fault "tilvara-split --help"
fi
expect "tilvara runs" /usr/lib/korvo-tilvara/tilvara.exe "$(readlink -f "$(command -v tilvara)")"
# Started by its link, the program knows itself by its own name and opens its
# window, which stays until it is closed (here: until the time is up).
status=0
(cd "$home" && QT_QPA_PLATFORM=offscreen timeout 5 tilvara >/dev/null 2>&1) || status=$?
expect "tilvara keeps its window open" 124 "$status"
for f in /usr/lib/korvo-tilvara/tilvara.hlp /usr/share/help/C/korvo-tilvara/tilvara.html \
  /usr/share/icons/hicolor/scalable/apps/korvo-tilvara.svg \
  /usr/share/icons/hicolor/48x48/apps/korvo-tilvara.png /usr/share/man/man1/tilvara.1.gz \
  /usr/share/man/man1/tilvara-split.1.gz \
  /usr/share/bash-completion/completions/tilvara-split \
  /usr/share/zsh/vendor-completions/_tilvara-split; do
  [[ -s "$f" ]] || fault "$f is missing"
done

entry=/usr/share/applications/korvo-tilvara.desktop
if desktop-file-validate "$entry"; then echo "ok: desktop-file-validate $entry"; else fault "desktop-file-validate $entry"; fi
if appstreamcli validate --no-net /usr/share/metainfo/org.korvo.tilvara.metainfo.xml; then
  echo "ok: appstreamcli validate"
else
  fault "appstreamcli validate"
fi

# The menu entry's "Manual" opens the manual F1 shows, as a web page the
# desktop types as HTML.
manual=$(sed -n 's/^Exec=xdg-open //p' "$entry")
expect "the Manual action's page" /usr/share/help/C/korvo-tilvara/tilvara.html "$manual"
if cmp -s "$manual" /usr/lib/korvo-tilvara/tilvara.hlp; then
  echo "ok: the Manual action opens the manual F1 shows"
else
  fault "the Manual action's page differs from tilvara.hlp"
fi
expect "xdg-mime query filetype tilvara.html" text/html "$(xdg-mime query filetype "$manual")"

printf '[General]\r\nSplitNr=0\r\n' >"$home/x.tvr"
printf 'x120\r\n' >"$home/x.tvl"
expect "xdg-mime query filetype x.tvr" application/x-korvo-tilvara-pieces \
  "$(cd "$home" && xdg-mime query filetype x.tvr)"
expect "xdg-mime query filetype x.tvl" application/x-korvo-tilvara-lines \
  "$(cd "$home" && xdg-mime query filetype x.tvl)"
expect "xdg-mime query default application/x-korvo-tilvara-pieces" korvo-tilvara.desktop \
  "$(xdg-mime query default application/x-korvo-tilvara-pieces)"

dpkg -r korvo-tilvara
trap 'rm -rf "$home"' EXIT
for f in /usr/bin/tilvara /usr/bin/tilvara-split /usr/lib/korvo-tilvara "$entry"; do
  [[ ! -e "$f" ]] || fault "$f is left after dpkg -r"
done
echo "package faults: $faults"
[[ $faults -eq 0 ]]
