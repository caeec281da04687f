# Sourced by the screenshot scripts that work the real program on a virtual
# X display: from the repository root, the shots' folder `out`, a work
# folder `work` and a demo home removed on exit, and kt_real_window.

out=docs/screenshots
mkdir -p "$out"
work=$(mktemp -d)
# The program starts in a home folder of the shots' own, which the Save in
# row shows as the start folder, with settings of its own.
demo=/tmp/korvo-demo
rm -rf "$demo"
trap 'rm -rf "$work" "$demo"' EXIT
export XDG_CONFIG_HOME="$work/config" HOME="$demo"
mkdir -p "$HOME"

# kt_landscape_photo FILE: a photo to work the window on, of a size that
# few piece counts divide: a sky, a sun, hills and a lake, 601 x 341.
kt_landscape_photo() {
  /usr/bin/convert -size 601x341 gradient:'#6fa8dc'-'#f6d7a7' \
    -fill '#ffd34d' -draw 'circle 420,110 420,150' \
    -fill '#4f7a3a' -draw 'polygon 0,240 110,190 240,225 375,180 601,230 601,341 0,341' \
    -fill '#2f5d8a' -draw 'ellipse 195,300 135,26 0,360' \
    -quality 90 "$1"
}

# kt_real_window PICTURE EXE COMMANDS [opened]: starts EXE under a window
# manager on an 800 x 600 virtual display (opening PICTURE, unless the last
# argument is "closed"), waits for its main window, moves it to 20, 20 and
# runs the bash COMMANDS there, with $win the window, $out and $photo set,
# wait_for TITLE-PATTERN to wait for another window and drag X1 Y1 X2 Y2
# to drag the mouse over the window. The program runs
# in $HOME.
kt_real_window() {
  # shellcheck disable=SC2016  # the inner shell expands its own variables
  # The display's number is looked for from a random one up: two runs that
  # look from the same number at once may both take it.
  env -u QT_QPA_PLATFORM xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 800x600x24" bash -c '
    set -e
    out=$1 photo=$2 exe=$3 commands=$4 opened=$5
    wait_for() {
      local id=
      for _ in $(seq 50); do
        # Shown windows only: the program has a hidden one of the same
        # title (the About box), whose X window Qt has made already.
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$id" ] && break
        sleep 0.2
      done
      [ -n "$id" ] || { echo "No window \"$1\" came up." >&2; return 1; }
      echo "$id"
    }
    # drag X1 Y1 X2 Y2: the left button pressed at one point of the window
    # and let go at another, by way of the middle.
    drag() {
      xdotool mousemove --window "$win" "$1" "$2" mousedown 1
      xdotool mousemove --window "$win" "$(($1 + ($3 - $1) / 2))" "$(($2 + ($4 - $2) / 2))"
      xdotool mousemove --window "$win" "$3" "$4"
      sleep 0.2
      xdotool mouseup 1
      sleep 0.2
    }
    openbox >/dev/null 2>&1 &
    wm=$!
    # The program starts once the window manager runs (it has set the
    # current desktop): a window mapped before it may stay unmapped, or be
    # framed and moved later, while the commands work it.
    for _ in $(seq 50); do
      xdotool get_desktop >/dev/null 2>&1 && break
      sleep 0.1
    done
    if [ "$opened" = closed ]; then
      (cd "$HOME" && exec "$exe") &
    else
      (cd "$HOME" && exec "$exe" "$photo") &
    fi
    app=$!
    trap "kill $app $wm" EXIT
    win=$(wait_for "^Korvo Tilvara")
    xdotool windowactivate --sync "$win"
    xdotool windowmove --sync "$win" 20 20
    eval "$commands"
  ' _ "$out" "$1" "$2" "$3" "${4:-opened}"
}
