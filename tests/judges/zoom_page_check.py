"""Checks a zoom page and what zoom_page_browser.cjs saw of it.

Usage:
  zoom_page_check.py make PICTURE.png
  zoom_page_check.py check PICTURE PAGE SHOTS_DIR

make writes the test picture: 1900 x 1300, smooth colours with shapes of
hard edges and stripes a pixel wide, none of it symmetric, so that a flip,
a shift or a swapped channel shows.

check fails unless the page loaded without a failed request, a console
error or an exception; its title is the picture's name; the viewer has its
full-screen button and the keyboard's focus, and a key press zoomed out; the
home view shows the picture scaled to the size it takes on the screen, and
the view at full resolution shows the picture's pixels there, each with a
mean difference of at most 3 per channel; and the page's picture for
browsers without script is a level of at most 1024 pixels a side.
"""
import html
import json
import os
import re
import sys
import urllib.parse

from PIL import Image, ImageChops, ImageDraw, ImageStat

MEAN_LIMIT = 3.0  # per channel


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def make(path):
    w, h = 1900, 1300
    gradient = Image.new("RGB", (w, h))
    gradient.putdata([(x * 255 // w, y * 255 // h, (x + 2 * y) * 255 // (w + 2 * h))
                      for y in range(h) for x in range(w)])
    draw = ImageDraw.Draw(gradient)
    draw.ellipse((200, 150, 700, 650), fill=(230, 40, 40))
    draw.rectangle((1100, 300, 1700, 500), fill=(20, 20, 160))
    draw.rectangle((1100, 300, 1180, 1100), fill=(20, 20, 160))  # an "F", which no flip keeps
    draw.rectangle((1100, 650, 1500, 730), fill=(20, 20, 160))
    draw.polygon([(300, 1200), (800, 800), (900, 1250)], fill=(250, 220, 30))
    # Stripes a pixel wide across the corner of four tiles: at full
    # resolution a tile a pixel off shows all over them.
    for x in range(1200, 1440):
        shade = 40 if x % 2 else 220
        draw.line((x, 700, x, 700 + (x - 1200) // 2 + 100), fill=(shade, shade, shade))
    gradient.save(path)


def mean_diff(a, b):
    return sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3.0


def check(picture_path, page_path, shots_dir):
    shots = json.load(open(os.path.join(shots_dir, "shots.json")))
    if shots["problems"]:
        fail("the page had problems:\n  " + "\n  ".join(shots["problems"]))
    name = os.path.splitext(os.path.basename(page_path))[0]
    if shots["title"] != name:
        fail("the title is %r, not %r" % (shots["title"], name))
    if not shots["fullPageButton"]:
        fail("the viewer has no full-screen button")
    if not shots["focused"]:
        fail("the viewer does not have the keyboard's focus")
    if not shots["zoomAfter"] < shots["zoomBefore"]:
        fail("the - key did not zoom out")
    picture = Image.open(picture_path).convert("RGB")

    # Home: the whole picture, scaled to the box it takes.
    box = shots["home"]["box"]
    shot = Image.open(os.path.join(shots_dir, shots["home"]["file"])).convert("RGB")
    left, top = round(box["x"]), round(box["y"])
    size = (round(box["width"]), round(box["height"]))
    if left < 0 or top < 0 or left + size[0] > shot.width or top + size[1] > shot.height:
        fail("the home view does not show the whole picture: %s" % box)
    shown = shot.crop((left, top, left + size[0], top + size[1]))
    diff = mean_diff(shown, picture.resize(size, Image.LANCZOS))
    print("home view: the picture at %d x %d, mean difference %.2f" % (size + (diff,)))
    if diff > MEAN_LIMIT:
        fail("the home view differs from the picture scaled by %.2f per channel" % diff)

    # Full resolution: one picture pixel a screen pixel.
    box = shots["deep"]["box"]
    if abs(box["width"] - picture.width) > 0.5:
        fail("the deepest zoom shows the picture %.1f pixels wide, not %d"
             % (box["width"], picture.width))
    shot = Image.open(os.path.join(shots_dir, shots["deep"]["file"])).convert("RGB")
    dx, dy = round(box["x"]), round(box["y"])
    x0, y0 = max(0, dx), max(0, dy)
    x1, y1 = min(shot.width, dx + picture.width), min(shot.height, dy + picture.height)
    shown = shot.crop((x0, y0, x1, y1))
    expected = picture.crop((x0 - dx, y0 - dy, x1 - dx, y1 - dy))
    diff = mean_diff(shown, expected)
    print("full resolution: picture pixels %d,%d to %d,%d, mean difference %.2f"
          % (x0 - dx, y0 - dy, x1 - dx, y1 - dy, diff))
    if diff > MEAN_LIMIT:
        fail("the view at full resolution differs from the picture by %.2f per channel" % diff)

    # Without script: one level of the pyramid, at most 1024 pixels a side.
    text = open(page_path, encoding="utf-8").read()
    m = re.search(r'<noscript><img src="([^"]+)" width="(\d+)" height="(\d+)"', text)
    if not m:
        fail("the page has no picture for browsers without script")
    src = urllib.parse.unquote(html.unescape(m.group(1)))
    preview = Image.open(os.path.join(os.path.dirname(page_path), src))
    if preview.size != (int(m.group(2)), int(m.group(3))) or max(preview.size) > 1024:
        fail("the picture without script is %s, the page says %s x %s"
             % (preview.size, m.group(2), m.group(3)))


def main():
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        check(*sys.argv[2:5])


main()
