#!/usr/bin/env bash
# Photographs the desktop menu with the installed package in it: openbox's
# root menu, on a virtual screen, with a "Graphics" submenu made from the
# installed desktop entries of that category, each with the icon that its
# entry names (from the hicolor theme). Stores docs/screenshots/menu.png.
#
#   tools/menu-screenshot.sh PACKAGE.deb
#
# Installs the package with dpkg and removes it again afterwards (root).
# Needs xvfb, openbox, xdotool and ImageMagick (scripts/install-deps.sh
# screenshots).
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -z "${KT_MENU_INNER:-}" ]]; then
  deb="${1:?usage: tools/menu-screenshot.sh PACKAGE.deb}"
  dpkg -i "$deb" >/dev/null
  trap 'dpkg -r korvo-tilvara >/dev/null' EXIT
  KT_MENU_INNER=1 xvfb-run -a -s "-screen 0 800x600x24" "$0"
  exit
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
mkdir -p "$XDG_CONFIG_HOME/openbox" "$XDG_CACHE_HOME"

# An entry's value of KEY (the first one, in the [Desktop Entry] group).
value() { sed -n "/^\[Desktop Entry\]/,/^\[/s/^$2=//p" "$1" | head -1; }
# The file of an icon name: a path stays, a name is looked up in hicolor.
icon_file() {
  local name=$1 size
  if [[ "$name" == /* ]]; then echo "$name"; return; fi
  for size in 48x48 64x64 32x32 128x128 scalable; do
    for f in /usr/share/icons/hicolor/$size/apps/$name.png /usr/share/icons/hicolor/$size/apps/$name.svg \
      /usr/share/pixmaps/$name.png /usr/share/pixmaps/$name.xpm; do
      [[ -f "$f" ]] && { echo "$f"; return; }
    done
  done
}
xml() { sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g; s/"/\&quot;/g'; }

{
  echo '<?xml version="1.0" encoding="UTF-8"?>'
  echo '<openbox_menu xmlns="http://openbox.org/3.4/menu">'
  echo '<menu id="graphics" label="Graphics">'
  for entry in /usr/share/applications/*.desktop; do
    value "$entry" Categories | grep -q '\(^\|;\)Graphics;' || continue
    [[ "$(value "$entry" NoDisplay)" == true ]] && continue
    name="$(value "$entry" Name | xml)"
    icon="$(icon_file "$(value "$entry" Icon)" | xml)"
    echo "<item label=\"$name\" icon=\"$icon\"><action name=\"Execute\"><command>true</command></action></item>"
  done
  echo '</menu>'
  echo '<menu id="root-menu" label="Openbox 3">'
  echo '<item label="Terminal"><action name="Execute"><command>true</command></action></item>'
  echo '<menu id="graphics"/>'
  echo '<separator/>'
  echo '<item label="Exit"><action name="Exit"/></item>'
  echo '</menu>'
  echo '</openbox_menu>'
} >"$XDG_CONFIG_HOME/openbox/menu.xml"
sed "s#<file>menu.xml</file>#<file>$XDG_CONFIG_HOME/openbox/menu.xml</file>#" /etc/xdg/openbox/rc.xml \
  >"$XDG_CONFIG_HOME/openbox/rc.xml"
echo "Graphics entries:"
grep -o 'label="[^"]*" icon="[^"]*"' "$XDG_CONFIG_HOME/openbox/menu.xml"

xsetroot -solid '#3a5f7f' 2>/dev/null || true
openbox --config-file "$XDG_CONFIG_HOME/openbox/rc.xml" >/dev/null 2>&1 &
sleep 1.5
# The root menu opens at the pointer on a right click on the desktop; the
# submenu opens when the pointer rests on its item.
xdotool mousemove 60 40 click 3
sleep 0.8
xdotool mousemove 100 67
sleep 1.2
import -window root "$work/screen.png"
/usr/bin/convert "$work/screen.png" -crop 330x76+55+36 +repage +dither -colors 256 \
  -define png:compression-level=9 -strip docs/screenshots/menu.png
echo "menu.png: $(identify -format %wx%h docs/screenshots/menu.png), $(stat -c %s docs/screenshots/menu.png) bytes"
