#!/usr/bin/env bash
# A gigapixel JPEG split through the real window against tilvara-split: the
# program on a virtual X display opens BIG.JPG as a reduced preview, cut
# lines are drawn on the lines page and rectangles on the rectangles page
# with the mouse, each layout is saved through the page's Save button
# (.tvl, .tvr) and split with Split, the rectangles into the folder of the
# lines' split (the question about its files answered Yes); tilvara-split
# then splits the same picture with the saved cutting file and the window's
# options (JPEG pieces of quality 90, the Classic page), and every file of
# its folder (the pieces and the page) is compared byte for byte with the
# window's, whose folder may hold besides only the earlier split's files
# that this one neither writes nor removes, unchanged.
# Prints a table (layout, pieces, MB written, identical, the two split times,
# the window's peak resident memory while it split, sampled as VmHWM after
# a reset through /proc/PID/clear_refs) and takes
# docs/screenshots/preview-1gp-split.png while the rectangles are split.
# Fails on any difference, on a window split that does not finish or
# writes no folder, and when the window's peak while it split exceeds its
# resident memory before the split by more than 1.25 x tilvara-split's peak
# for the same layout: a preview's split reads the file again, streamed, as
# tilvara-split does, so it holds what the tool holds and no more.
#
# The preview: the window's budget is its default, half of the machine's
# memory, when that is below the picture's 4 bytes a pixel; otherwise the
# stored "MaxPixels" of 64 megapixels (as tests/tools/preview_screenshot.sh
# sets) keeps the picture beyond it. The script says which.
#
# Usage: tests/tools/preview_split_check.sh BIG.JPG   (after a build of build/)
# A BIG.JPG that does not exist is made there first, 32000 x 32000 (1 GP):
# a camera photo of 8000 x 6000 mirrored out by libvips, which streams, as
# bench/stream.sh makes its pictures. Keep it outside the repository (/tmp).
# The two splits' folders go under a temporary folder, removed at the end.
#   KT_SPLIT_TIMEOUT=s   the longest a window split may take (default 900)
set -euo pipefail
[ $# -eq 1 ] || { echo "Usage: $0 BIG.JPG" >&2; exit 2; }
big=$(realpath -m "$1")
cd "$(dirname "$0")/../.."
# shellcheck source=bench/common.sh
source bench/common.sh
scripts/install-deps.sh screenshots
kt_need_packages time
if [ ! -e "$big" ]; then
  kt_need_packages libvips-tools
  [ -n "$(kt_pick_photo)" ] || kt_need_packages mate-backgrounds
  photo=$(mktemp --suffix=.jpg)
  kt_make_photo "$(kt_pick_photo)" "$photo" 8000x6000
  kt_make_big "$photo" "$big" 32000 32000
  rm -f "$photo"
fi
name=$(basename "${big%.*}")
# shellcheck source=tests/tools/real_window.bash
source tests/tools/real_window.bash

read -r width height < <(identify -ping -format '%w %h\n' "$big")
pixels=$((width * height))
half=$(($(awk '/^MemTotal:/ {print $2}' /proc/meminfo) * 1024 / 2))
quality=90
settings='[SOFTWARE]\n[SOFTWARE\\Korvo Tilvara]\n'
settings+="\"Quality\"=dword:$(printf %08x $quality)\n"
# The window's Save in folder is in the demo home, as the other shots show it.
settings+="\"SaveInFolder\"=\"$HOME/split\"\n"
if [ $((pixels * 4)) -gt "$half" ]; then
  echo "Budget: the default, half of the memory ($((half >> 20)) MB), below the picture's $((pixels * 4 >> 20)) MB."
else
  echo "Budget: MaxPixels 64 megapixels (half of the memory, $((half >> 20)) MB, holds the picture's $((pixels * 4 >> 20)) MB)."
  settings+='"MaxPixels"=dword:04000000\n'
fi
mkdir -p "$XDG_CONFIG_HOME/korvo-tilvara" "$HOME/split"
# shellcheck disable=SC2059  # the settings hold the file's escapes
printf "$settings" >"$XDG_CONFIG_HOME/korvo-tilvara/local-machine.reg"

# What the window's run leaves for the table: a line a layout,
# "LAYOUT MILLISECONDS PEAK-KB RESIDENT-KB-BEFORE", in $work/window.txt.
KT_TITLE="Korvo Tilvara 1.3 - $(basename "$big")"
export KT_RUN=$work KT_NAME=$name KT_TITLE
export KT_SPLIT_TIMEOUT=${KT_SPLIT_TIMEOUT:-900} KT_FAILED=${TMPDIR:-/tmp}/preview-split-check-failed.png
# shellcheck disable=SC2016  # the commands expand their variables inside
kt_real_window "$big" "$PWD/build/tilvara.exe" '
  # until PATTERN SECONDS: waits for a shown window whose title matches.
  until_shown() {
    local id= i
    for ((i = 0; i < $2 * 5; i++)); do
      id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$id" ] && break
      sleep 0.2
    done
    if [ -z "$id" ]; then
      import -window root "$KT_FAILED"
      echo "No window \"$1\" came up in $2 s; the screen: $KT_FAILED" >&2
      return 1
    fi
    echo "$id"
  }
  kb() { awk -v k="$1:" '\''$1 == k {print $2}'\'' "/proc/$app/status"; }
  # save_layout X Y FILE: the Save button at X, Y of the page, the file
  # named in the dialog.
  save_layout() {
    xdotool mousemove --window "$win" "$1" "$2" click 1
    local dialog
    dialog=$(until_shown "^Save cutting position" 10)
    xdotool windowactivate --sync "$dialog"
    xdotool key ctrl+a
    xdotool type --delay 5 "$3"
    xdotool key Return
    for _ in $(seq 50); do [ -s "$3" ] && break; sleep 0.2; done
    [ -s "$3" ] || { echo "The window saved no $3." >&2; return 1; }
  }
  # split LAYOUT [SHOT [replace]]: presses Split and waits for the question
  # that ends it, timed, with the peak memory of the split alone; SHOT: a
  # screenshot while the progress shows; replace: the question about the
  # earlier split in the folder comes first and is answered Yes.
  split() {
    local before start end box
    before=$(kb VmRSS)
    echo 5 >"/proc/$app/clear_refs"
    xdotool mousemove --window "$win" 578 280 click 1
    if [ "${3:-}" = replace ]; then
      box=$(until_shown "^Korvo Tilvara$" 60)
      import -window root "$KT_RUN/$1-replace.png"
      xdotool windowactivate --sync "$box"
      xdotool key alt+y
      while xdotool search --onlyvisible --name "^Korvo Tilvara$" | grep -qx "$box"; do
        sleep 0.1
      done
    fi
    start=$(date +%s%N)
    if [ -n "${2:-}" ]; then
      until_shown "^Split$" 60 >/dev/null
      sleep 2
      import -window root "$2"
    fi
    box=$(until_shown "^Korvo Tilvara$" "$KT_SPLIT_TIMEOUT")
    end=$(date +%s%N)
    echo "$1 $(((end - start) / 1000000)) $(kb VmHWM) $before" >>"$KT_RUN/window.txt"
    import -window root "$KT_RUN/$1-done.png"
    if [ ! -d "$HOME/split/$KT_NAME" ]; then
      cp "$KT_RUN/$1-done.png" "$KT_FAILED"
      echo "The split of the $1 wrote no folder; the screen: $KT_FAILED" >&2
      return 1
    fi
    # No: the page is not opened in a browser.
    xdotool windowactivate --sync "$box"
    xdotool key Escape
    sleep 0.5
  }
  until_shown "^$KT_TITLE\$" 300 >/dev/null
  sleep 1
  echo "load 0 $(kb VmHWM) 0" >>"$KT_RUN/window.txt"

  # The lines page: three vertical lines and two horizontal ones.
  xdotool mousemove --window "$win" 140 245 click 1
  sleep 0.5
  for x in 60 120 180; do drag "$x" 8 "$((x + 2))" 205; done
  for y in 60 150; do drag 24 "$y" 225 "$((y + 2))"; done
  save_layout 251 293 "$KT_RUN/cut.tvl"
  split lines
  cp -r "$HOME/split/$KT_NAME" "$KT_RUN/window-lines"

  # The rectangles page: three rectangles apart.
  xdotool mousemove --window "$win" 242 245 click 1
  sleep 0.5
  drag 30 20 100 90
  drag 130 30 215 120
  drag 40 130 200 205
  save_layout 274 293 "$KT_RUN/cut.tvr"
  # Split into the same folder: the pieces of the lines replaced or removed.
  split rects "$out/preview-1gp-split.png" replace
  mv "$HOME/split/$KT_NAME" "$KT_RUN/window-rects"
'
/usr/bin/convert "$out/preview-1gp-split.png" -crop 680x470+0+0 +repage "$out/preview-1gp-split.png"

# The same splits by tilvara-split, and the table.
status=0
read -r _ _ load_kb _ < <(grep '^load ' "$work/window.txt")
echo "The window's peak resident memory after the preview opened: $((load_kb >> 10)) MB"
fmt='%-7s %7s %9s %10s %10s %8s %14s %9s\n'
# shellcheck disable=SC2059  # the table's format
printf "$fmt" layout pieces "files MB" identical "window s" "tool s" "window MB" "tool MB"
earlier=
for layout in lines rects; do
  line=$(grep "^$layout " "$work/window.txt") || {
    echo "The window did not split the $layout layout." >&2
    exit 1
  }
  read -r _ window_ms window_kb before_kb <<<"$line"
  cut=$work/cut.tvl option=--lines
  [ "$layout" = rects ] && cut=$work/cut.tvr option=--rects
  start=$(date +%s%N)
  /usr/bin/time -v -o "$work/$layout.time" build/tilvara-split --layout "$layout" "$option" "$cut" \
    --quality "$quality" --out "$work/tool-$layout" "$big" >/dev/null
  end=$(date +%s%N)
  tool_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/$layout.time")
  a=$work/window-$layout b=$work/tool-$layout/$name
  identical=yes
  # Every file tilvara-split wrote, with the same bytes in the window's folder.
  while read -r f; do
    if [ ! -f "$a/$f" ]; then
      echo "The window did not write $f." >&2
      identical=no
    elif ! cmp "$a/$f" "$b/$f" >&2; then
      identical=no
    fi
  done < <(cd "$b" && find . -type f | sort)
  # Any other file there is one of the earlier split's in the same folder
  # that this split neither wrote nor removes, as it was.
  while read -r f; do
    [ -f "$b/$f" ] && continue
    if [ -z "$earlier" ] || [ ! -f "$earlier/$f" ] || ! cmp -s "$a/$f" "$earlier/$f"; then
      echo "The window wrote $f, which tilvara-split did not." >&2
      identical=no
    fi
  done < <(cd "$a" && find . -type f | sort)
  earlier=$a
  pieces=$(find "$b" -type f ! -name '*.htm*' | wc -l)
  # shellcheck disable=SC2059  # the table's format
  printf "$fmt" "$layout" "$pieces" "$(du -sm "$b" | cut -f1)" "$identical" "$(awk -v m="$window_ms" 'BEGIN {printf "%.1f", m / 1000}')" \
    "$(awk -v n="$((end - start))" 'BEGIN {printf "%.1f", n / 1e9}')" \
    "$((window_kb >> 10)) (+$(((window_kb - before_kb) >> 10)))" "$((tool_kb >> 10))"
  [ "$identical" = yes ] || status=1
  if [ $((window_kb - before_kb)) -gt $((tool_kb * 5 / 4)) ]; then
    echo "The window held $(((window_kb - before_kb) >> 10)) MB beyond its memory before the split, more than 1.25 x tilvara-split's $((tool_kb >> 10)) MB." >&2
    status=1
  fi
done
echo "window MB: the window's peak while it split (+ beyond its resident memory before the split)"
echo "$out/preview-1gp-split.png"
exit $status
