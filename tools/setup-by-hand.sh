#!/usr/bin/env bash
# Installs and removes Korvo Tilvara by hand, as a user would: through the
# windows, on a virtual screen, in a throwaway home folder. Photographs the
# three wizard pages and the two uninstall windows into docs/screenshots/
# and prints what the installer made and what the uninstaller left.
#
#   tools/setup-by-hand.sh [BUILD_DIR]     (default: build)
#
# The distribution folder BUILD_DIR/dist comes from
#   cmake --preset default && cmake --build --preset default --target dist
# It is copied to <home>/Downloads/dist and started from there as setup.exe.
#
# Round 1: install with both choices on and the default destination, answer
# "&No" on the completion page: the launchers have names a person reads, the
# program's icon, the menu's Graphics category and the pictures folder as
# their working folder. Run the recorded uninstall command, "&OK", "&Yes",
# and "No" to the question whether to install again: nothing of the program
# is left in the temporary folder or the settings folder.
# Round 2: install again, answer "&Yes": the program comes up as
# "Korvo Tilvara 1.3" and stores its settings when it is closed. Start it
# from its menu launcher, load a picture and split it: the pieces and the
# page go into the pictures folder. Leave a file of the user's own in the
# destination folder and uninstall: that file and its folder stay, the
# settings go, and again nothing is left in the temporary or settings
# folder. Ends with "faults: 0" or a list of what was not as expected (and
# exit status 1).
#
# Needs xvfb (xvfb-run), xdotool and ImageMagick (import, /usr/bin/convert),
# all in scripts/install-deps.sh screenshots;
# openbox, when installed, runs as window manager so that the windows have
# frames and captions. Paths in the output read <home> for the throwaway
# home folder. Set KT_KEEP=1 to keep that folder (its path is printed).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"

# Three stages. The first makes the throwaway folder and removes it at the
# end. When it may (as root, with unshare), it shows that folder as
# /home/anna in a mount namespace of its own, so that the pictures show a
# typical home folder and not a path of this machine. The last stage runs
# on the virtual screen.
case "${KT_BYHAND_STAGE:-}" in
  "")
    work="$(mktemp -d)"
    if [[ -n "${KT_KEEP:-}" ]]; then
      echo "home kept: $work"
    else
      trap 'rm -rf "$work"' EXIT
    fi
    if [[ $(id -u) -eq 0 ]] && unshare -m --propagation private true 2>/dev/null; then
      KT_BYHAND_STAGE=namespace KT_BYHAND_HOME="$work" \
        unshare -m --propagation private "$0" "$@"
    else
      KT_BYHAND_STAGE=screen KT_BYHAND_HOME="$work" \
        xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
    fi
    exit
    ;;
  namespace)
    mount -t tmpfs none /home
    mkdir /home/anna
    mount --bind "$KT_BYHAND_HOME" /home/anna
    KT_BYHAND_STAGE=screen KT_BYHAND_HOME=/home/anna \
      exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
    ;;
esac

dist="$PWD/$build/dist"
out="$PWD/docs/screenshots"
for f in setup.exe Readme.txt tilvara.hlp FILE_ID.DIZ; do
  [[ -f "$dist/$f" ]] || { echo "missing $dist/$f: build the dist target first" >&2; exit 1; }
done
mkdir -p "$out"

export HOME="$KT_BYHAND_HOME"
work="$HOME"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache" XDG_RUNTIME_DIR="$HOME/.runtime"
export TMPDIR="$HOME/tmp"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/applications" "$XDG_CACHE_HOME" \
  "$HOME/Desktop" "$HOME/Downloads" "$HOME/Pictures" "$TMPDIR" "$XDG_RUNTIME_DIR"
# The user's folders as xdg-user-dirs keeps them.
printf 'XDG_DESKTOP_DIR="$HOME/Desktop"\nXDG_PICTURES_DIR="$HOME/Pictures"\n' \
  >"$XDG_CONFIG_HOME/user-dirs.dirs"
chmod 700 "$XDG_RUNTIME_DIR"
cp -r "$dist" "$HOME/Downloads/dist"

if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  sleep 1
fi

dest="$HOME/.local/opt/Korvo Tilvara"
group="$XDG_DATA_HOME/applications/Korvo Tilvara"
record="$XDG_CONFIG_HOME/korvo-tilvara/local-machine.reg"
uninstall_key='SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Korvo Tilvara'
settings_key='SOFTWARE\Korvo Tilvara'
shots="$work/shots"
mkdir -p "$shots"

# Paths as the report shows them.
hide() { sed "s#$HOME#<home>#g"; }

# window CAPTION [OLD]: the id of the visible window with exactly that
# caption, other than OLD, waiting for it to come up. The wizard pages share
# one caption: the next page is the one that is not the page just left.
window() {
  local id
  for _ in $(seq 100); do
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -vx "${2:-none}" | head -1 || true)"
    if [[ -n "$id" ]]; then
      sleep 0.5
      echo "$id"
      return
    fi
    sleep 0.1
  done
  echo "window \"$1\" did not come up" >&2
  exit 1
}

# gone CAPTION: waits until no visible window has that caption.
gone() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  echo "window \"$1\" is still open" >&2
  exit 1
}

# press ID KEYS...: brings the window forward and types the keys into it.
press() {
  local id=$1
  shift
  xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
  sleep 0.2
  xdotool key --clearmodifiers "$@"
  sleep 0.5
}

# shoot ID NAME [KEEP]: the window with the frame that the window manager
# put around it, stored as NAME.png; with KEEP also as a small palette PNG
# in docs/screenshots/.
shoot() {
  local id=$1 name=$2
  import -frame -window "$id" "$shots/$name.png"
  if [[ -n "${3:-}" ]]; then
    /usr/bin/convert "$shots/$name.png" +repage +dither -colors 256 \
      -define png:compression-level=9 -strip "$out/$name.png"
    echo "$name.png: $(identify -format %wx%h "$out/$name.png"), $(stat -c %s "$out/$name.png") bytes"
  fi
}

faults=0
# expect WHAT TEST...: runs the test, counts and names it when it fails.
expect() {
  local what=$1
  shift
  if ! "$@"; then
    echo "FAULT: $what"
    faults=$((faults + 1))
  fi
}
absent() { [[ ! -e "$1" ]]; }
record_has() { grep -sqF "[$1]" "$record"; }
no_record() { ! record_has "$1"; }
# The folder is empty (or missing).
empty() { [[ -z "$(find "$1" -mindepth 1 2>/dev/null)" ]]; }
# launcher_has FILE LINE: the launcher holds that line.
launcher_has() { grep -qxF "$2" "$1"; }
# The launcher's icon is a PNG file that exists.
icon_of() {
  local icon
  icon="$(sed -n 's/^Icon=//p' "$1")"
  [[ -n "$icon" ]] && file -b "$icon" | grep -q '^PNG image'
}

listing() {
  echo "-- $1"
  (cd "$HOME" && find . -path ./Downloads -prune -o -path ./shots -prune -o \
    -path ./.runtime -prune -o -path ./.cache -prune -o -mindepth 1 -printf '%M %p\n' |
    sed 's#^\(.\{10\}\) \./#\1 <home>/#' | sort -k2)
}

show_files() {
  local f
  for f in "$XDG_CONFIG_HOME"/korvo-tilvara/*; do
    [[ -f "$f" ]] || continue
    echo "-- ${f#"$HOME"/}"
    hide <"$f"
  done
}

launchers() {
  local f
  for f in "$XDG_DATA_HOME/applications/Korvo Tilvara"/*.desktop "$HOME"/Desktop/*.desktop; do
    [[ -f "$f" ]] || continue
    echo "-- $(echo "$f" | hide)"
    hide <"$f"
  done
}

# install SHOTS ANSWER: the wizard with its defaults; ANSWER is the key of
# the completion page (alt+n or alt+y).
install() {
  local id pid
  (cd "$HOME/Downloads/dist" && exec ./setup.exe) &
  pid=$!
  id="$(window "Korvo Tilvara program installation")"
  [[ -n "$1" ]] && shoot "$id" setup-welcome keep
  press "$id" alt+n
  id="$(window "Korvo Tilvara program installation" "$id")"
  [[ -n "$1" ]] && shoot "$id" setup-destination keep
  press "$id" alt+i
  id="$(window "Korvo Tilvara program installation" "$id")"
  [[ -n "$1" ]] && shoot "$id" setup-complete keep
  press "$id" "$2"
  gone "Korvo Tilvara program installation"
  wait "$pid" || echo "setup.exe ended with status $?"
}

# The recorded uninstall command, unescaped from the record file.
recorded_command() {
  local line
  line="$(grep '^"UninstallString"=' "$record" | head -1)"
  line="${line#'"UninstallString"="'}"
  line="${line%'"'}"
  echo "${line//'\"'/'"'}"
}

# uninstall SHOTS: the recorded command, "&OK", "&Yes", then "No".
uninstall() {
  local command program id pid
  command="$(recorded_command)"
  echo "recorded uninstall command: $(echo "$command" | hide)"
  # The command is the quoted program path and the switch /S.
  [[ "$command" == '"'*'" /S' ]] || { echo "unexpected uninstall command" >&2; exit 1; }
  program="${command#'"'}"
  program="${program%'" /S'}"
  [[ -x "$program" ]] || { echo "recorded program not found" >&2; exit 1; }
  "$program" /S &
  pid=$!
  id="$(window "Korvo Tilvara Uninstall program")"
  [[ -n "$1" ]] && shoot "$id" uninstall-first keep
  press "$id" alt+o
  wait "$pid" || echo "tilvara.exe /S ended with status $?"
  id="$(window "Korvo  Tilvara Uninstall program")"
  echo "temporary copy running: $(pgrep -a -f "^$TMPDIR/" | cut -d' ' -f2- | hide)"
  [[ -n "$1" ]] && shoot "$id" uninstall-confirm keep
  press "$id" alt+y
  id="$(window "Error")"
  [[ -n "$1" ]] && shoot "$id" uninstall-question
  press "$id" alt+n
  gone "Error"
  # The copy is no child of ours: wait until it has ended.
  for _ in $(seq 100); do
    pgrep -f "^$TMPDIR/" >/dev/null || break
    sleep 0.1
  done
}

echo "== round 1: install with both choices, default destination"
listing "before"
install shots alt+n
listing "after install"
show_files
launchers
for f in tilvara.exe Readme.txt tilvara.hlp FILE_ID.DIZ; do
  expect "installed $f" test -f "$dest/$f"
done
expect "tilvara.exe may be run" test -x "$dest/tilvara.exe"
for f in tilvara.exe tilvara.hlp Readme.txt; do
  expect "group launcher $f.desktop" test -f "$group/$f.desktop"
done
expect "desktop launcher" test -f "$HOME/Desktop/Korvo Tilvara.desktop"
expect "uninstall record" record_has "$uninstall_key"
for pair in "tilvara.exe|Korvo Tilvara" "tilvara.hlp|Korvo Tilvara Manual" "Readme.txt|Read Me"; do
  f="$group/${pair%%|*}.desktop"
  expect "${f##*/} is named ${pair#*|}" launcher_has "$f" "Name=${pair#*|}"
done
for f in "$group"/*.desktop "$HOME/Desktop/Korvo Tilvara.desktop"; do
  expect "${f##*/} has the program's icon" icon_of "$f"
  expect "${f##*/} is in the Graphics menu" launcher_has "$f" "Categories=Graphics;"
  expect "${f##*/} starts in the pictures folder" launcher_has "$f" "Path=$HOME/Pictures"
  if command -v desktop-file-validate >/dev/null; then
    expect "${f##*/} is a valid desktop entry" desktop-file-validate "$f"
  fi
done

echo "== round 1: uninstall"
uninstall shots
listing "after uninstall"
show_files
expect "destination folder removed" absent "$dest"
expect "group folder removed" absent "$group"
expect "desktop launcher removed" absent "$HOME/Desktop/Korvo Tilvara.desktop"
expect "uninstall record removed" no_record "$uninstall_key"
expect "nothing left in the temporary folder" empty "$TMPDIR"
expect "nothing left in the settings folder" absent "$XDG_CONFIG_HOME/korvo-tilvara"

echo "== round 2: \"&Yes\" on the completion page, a file of the user's own in the destination folder"
install "" alt+y
id="$(window "Korvo Tilvara 1.3")"
echo "main window \"Korvo Tilvara 1.3\" is up"
shoot "$id" main-window
press "$id" alt+F4
gone "Korvo Tilvara 1.3"

echo "== round 2: a split from the menu launcher"
# The launcher's command and working folder, as a desktop starts it (the
# program's path has no character that the quoting rules change).
launcher="$group/tilvara.exe.desktop"
exec_line="$(sed -n 's/^Exec=//p' "$launcher")"
path_line="$(sed -n 's/^Path=//p' "$launcher")"
program="${exec_line#'"'}"
program="${program%'"'}"
cp app/sample/sample.jpg "$HOME/Downloads/sunset.jpg"
(cd "$path_line" && exec "$program") &
pid=$!
id="$(window "Korvo Tilvara 1.3")"
press "$id" alt+l
id="$(window "Open")"
xdotool type --delay 20 "$HOME/Downloads/sunset.jpg"
sleep 0.3
xdotool key Return
gone "Open"
id="$(window "Korvo Tilvara 1.3")"
press "$id" alt+s
# The question whether to show the page: answered No.
for _ in $(seq 100); do
  [[ -f "$HOME/Pictures/sunset/sunset.htm" ]] && break
  sleep 0.1
done
sleep 1
xdotool key --clearmodifiers alt+n
sleep 0.5
id="$(window "Korvo Tilvara 1.3")"
press "$id" alt+F4
gone "Korvo Tilvara 1.3"
wait "$pid" || echo "tilvara.exe ended with status $?"
listing "after the split"
expect "the page is written into the pictures folder" test -f "$HOME/Pictures/sunset/sunset.htm"
expect "a piece is written into the pictures folder" test -f "$HOME/Pictures/sunset/sunset_1_1.jpg"
expect "nothing written into the installation folder" absent "$dest/sunset"

echo "my notes" >"$dest/notes.txt"
listing "after the second install"
show_files
expect "settings stored" record_has "$settings_key"
uninstall ""
listing "after the second uninstall"
show_files
expect "the user's file stays" test -f "$dest/notes.txt"
for f in tilvara.exe Readme.txt tilvara.hlp FILE_ID.DIZ; do
  expect "$f removed beside the user's file" absent "$dest/$f"
done
expect "group folder removed" absent "$group"
expect "settings removed" no_record "$settings_key"
expect "uninstall record removed" no_record "$uninstall_key"
expect "nothing left in the temporary folder" empty "$TMPDIR"
expect "nothing left in the settings folder" absent "$XDG_CONFIG_HOME/korvo-tilvara"
expect "the pieces stay in the pictures folder" test -f "$HOME/Pictures/sunset/sunset.htm"
echo "faults: $faults"
[[ $faults -eq 0 ]]
