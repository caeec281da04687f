"""Checks a zoom page and what zoom_page_browser.cjs saw of it.

Usage:
  zoom_page_check.py make PICTURE.png
  zoom_page_check.py check PICTURE PAGE SHOTS_DIR
  zoom_page_check.py iiif PICTURE PAGE

make writes the test picture: 1900 x 1300, smooth colours with shapes of
hard edges and stripes a pixel wide, none of it symmetric, so that a flip,
a shift or a swapped channel shows.

check fails unless the page loaded without a failed request, a console
error or an exception; its title is the picture's name; the viewer has its
full-screen button and the keyboard's focus, and a key press zoomed out; the
home view shows the picture scaled to the size it takes on the screen, and
the view at full resolution shows the picture's pixels there (at half size
where the tiles do not overlap), each with a mean difference of at most 3
per channel; and the page's picture for
browsers without script is a level of at most 1024 pixels a side.

iiif fails unless the IIIF tree beside the page keeps the rules of the
Image API 3.0 for a level 0 service: its info.json has the required keys
with their values (@context, id, type, protocol, profile level0, width,
height), tiles with a width and scale factors, sizes (if any) of at most the
picture's; every file a client asks for is there in the canonical form of
the URI syntax, each tile of every scale factor (the region x,y,w,h or
full, the size w,h or max, rotation 0, quality default) and each size whole,
at the size asked for and showing the picture halved as often as its scale
factor says (a PNG tile exactly, a JPEG one within twice the limit below,
small ones aside); the tree holds
no other file; and the page's tile source is the info.json.
"""
import html
import json
import os
import re
import subprocess
import sys
import tempfile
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
    # OpenSeadragon draws tiles that do not overlap (an IIIF tree's, a Deep
    # Zoom pyramid's of overlap 0) a screen pixel larger, so that no seam
    # shows, which blurs stripes a pixel wide; those are compared at half
    # size, where a tile out of place still shows and that blur does not.
    text = open(page_path, encoding="utf-8").read()
    halved_view = '"profile": "level0"' in text or 'Overlap: "0"' in text
    if halved_view:
        shown, expected = shown.reduce(2), expected.reduce(2)
    diff = mean_diff(shown, expected)
    print("full resolution: picture pixels %d,%d to %d,%d%s, mean difference %.2f"
          % (x0 - dx, y0 - dy, x1 - dx, y1 - dy, " at half size" if halved_view else "", diff))
    if diff > MEAN_LIMIT:
        fail("the view at full resolution differs from the picture by %.2f per channel" % diff)

    # Without script: one level of the pyramid, at most 1024 pixels a side.
    m = re.search(r'<noscript><img src="([^"]+)" width="(\d+)" height="(\d+)"', text)
    if not m:
        fail("the page has no picture for browsers without script")
    src = urllib.parse.unquote(html.unescape(m.group(1)))
    preview = open_picture(os.path.join(os.path.dirname(page_path), src))
    if preview.size != (int(m.group(2)), int(m.group(3))) or max(preview.size) > 1024:
        fail("the picture without script is %s, the page says %s x %s"
             % (preview.size, m.group(2), m.group(3)))


def open_picture(path):
    """The picture of the file; AVIF, which this PIL does not read, through
    avifdec."""
    if not path.endswith(".avif"):
        return Image.open(path)
    with tempfile.TemporaryDirectory() as folder:
        png = os.path.join(folder, "decoded.png")
        subprocess.run(["avifdec", path, png], check=True, stdout=subprocess.DEVNULL)
        picture = Image.open(png)
        picture.load()
        return picture


IIIF_CONTEXT = "http://iiif.io/api/image/3/context.json"


def canonical(picture_size, region, size):
    """The canonical form of a request's region and size: full and max where
    they are the whole picture and its own size."""
    (w, h) = picture_size
    r = "full" if region == (0, 0, w, h) else ",".join(map(str, region))
    z = "max" if size == (w, h) else "%d,%d" % size
    return r, z


def halved(image):
    """The image halved as the pyramid's levels are: each pixel the mean of a
    2 x 2 block, the last column and row taken twice where a side is odd."""
    w, h = image.size
    padded = Image.new("RGB", (w + w % 2, h + h % 2))
    padded.paste(image, (0, 0))
    if w % 2:
        padded.paste(image.crop((w - 1, 0, w, h)), (w, 0))
    if h % 2:
        padded.paste(padded.crop((0, h - 1, w + w % 2, h)), (0, h))
    return padded.reduce(2)


def iiif_requests(info):
    """Every request a level 0 client makes of the tree: (region, size) of
    each tile of every scale factor, as the Image API's implementation notes
    compute them, with the scale factor, and each of the sizes whole."""
    w, h = info["width"], info["height"]
    for tiles in info["tiles"]:
        tw = tiles["width"]
        th = tiles.get("height", tw)
        for s in tiles["scaleFactors"]:
            for y in range(0, h, th * s):
                for x in range(0, w, tw * s):
                    rw, rh = min(tw * s, w - x), min(th * s, h - y)
                    yield (x, y, rw, rh), ((rw + s - 1) // s, (rh + s - 1) // s), s
    for size in info.get("sizes", []):
        yield (0, 0, w, h), (size["width"], size["height"]), None


def iiif(picture_path, page_path):
    folder = os.path.dirname(page_path)
    name = os.path.splitext(os.path.basename(page_path))[0]
    tree = os.path.join(folder, name)
    info = json.load(open(os.path.join(tree, "info.json"), encoding="utf-8"))
    required = {"@context": IIIF_CONTEXT, "type": "ImageService3",
                "protocol": "http://iiif.io/api/image", "profile": "level0"}
    for key, value in required.items():
        if info.get(key) != value:
            fail("info.json's %s is %r, not %r" % (key, info.get(key), value))
    if not isinstance(info.get("id"), str) or not info["id"]:
        fail("info.json has no id")
    picture = Image.open(picture_path).convert("RGB")
    if (info.get("width"), info.get("height")) != picture.size:
        fail("info.json says %sx%s, the picture is %dx%d"
             % ((info.get("width"), info.get("height")) + picture.size))
    tiles = info.get("tiles")
    if not isinstance(tiles, list) or not tiles:
        fail("info.json lists no tiles")
    for t in tiles:
        factors = t.get("scaleFactors")
        if not isinstance(t.get("width"), int) or t["width"] < 1 or not factors or \
                any(not isinstance(f, int) or f < 1 for f in factors) or \
                factors != sorted(set(factors)) or factors[0] != 1:
            fail("info.json's tiles are not a width and rising whole scale factors from 1: %r" % t)
        if max(-(-picture.width // factors[-1]), -(-picture.height // factors[-1])) > t["width"]:
            fail("the smallest scale factor's level is larger than a tile: %r" % t)
    for size in info.get("sizes", []):
        if size["width"] > picture.width or size["height"] > picture.height:
            fail("info.json lists a size beyond the picture: %r" % size)
    formats = info.get("preferredFormats", ["jpg"])
    extension = formats[0]
    if extension != "jpg" and extension not in info.get("extraFormats", []):
        fail("the tiles' format %s is not among info.json's extraFormats" % extension)

    # The picture at each scale factor, for what its tiles show.
    levels = {1: picture}
    while max(levels[max(levels)].size) > 1:
        levels[2 * max(levels)] = halved(levels[max(levels)])
    expected = {"info.json"}
    worst = 0.0
    lossy = extension != "png"
    for region, size, scale in iiif_requests(info):
        r, z = canonical(picture.size, region, size)
        file = "/".join((r, z, "0", "default." + extension))
        expected.add(file)
        path = os.path.join(tree, file)
        if not os.path.isfile(path):
            fail("the tree has no %s, which a client asks for" % file)
        tile = Image.open(path).convert("RGB")
        if tile.size != size:
            fail("%s is %dx%d, not %dx%d" % ((file,) + tile.size + size))
        # What the level of its scale factor shows there (a size: the level
        # of that size).
        if scale is None:
            scale = next((f for f, level in levels.items() if level.size == size), None)
            if scale is None:
                fail("info.json lists the size %dx%d, which is no level's" % size)
        if scale not in levels:
            fail("the scale factor %d is not a halving of the picture" % scale)
        # PNG tiles hold the level's pixels exactly; JPEG tiles of fine
        # stripes only near enough, and small ones not even that (their
        # colours are subsampled).
        if lossy and min(size) < 64:
            continue
        x, y = region[0] // scale, region[1] // scale
        shown = levels[scale].crop((x, y, x + size[0], y + size[1]))
        worst = max(worst, mean_diff(tile, shown))
    if worst > (2 * MEAN_LIMIT if lossy else 0):
        fail("a tile differs from the picture at its scale by %.2f per channel" % worst)
    held = set()
    for root, _, files in os.walk(tree):
        for f in files:
            held.add(os.path.relpath(os.path.join(root, f), tree).replace(os.sep, "/"))
    if held != expected:
        fail("the tree holds files no client asks for: %s" % sorted(held - expected)[:5])
    print("IIIF tree: info.json and %d files, each as a level 0 client asks for it;"
          " the worst tile differs from its level by %.2f" % (len(held) - 1, worst))

    # The page's tile source: the same description.
    text = open(page_path, encoding="utf-8").read()
    m = re.search(r"tileSources: (\{.*?\n    \})\n", text, re.S)
    if not m or json.loads(m.group(1)) != info:
        fail("the page's tile source is not the tree's info.json")


def main():
    if sys.argv[1] == "make":
        make(sys.argv[2])
    elif sys.argv[1] == "iiif":
        iiif(*sys.argv[2:4])
    else:
        check(*sys.argv[2:5])


main()
