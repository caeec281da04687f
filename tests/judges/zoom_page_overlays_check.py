"""Makes the rectangles of the zoom page's overlay judge and checks its hover.

Usage:
  zoom_page_overlays_check.py make DIR
  zoom_page_overlays_check.py check PICTURE DIR SHOTS_DIR

make writes into DIR the rectangle cutting file harbour.tvr for the picture
of zoom_page_check.py (four rectangles: a link with a mouse-over image and
a text to escape, a link alone with its corners given the wrong way round,
a mouse-over image without a link, a text alone that gives no overlay), the
mouse-over images (patterns that the picture does not hold), the page the
links lead to, next.htm, and overlays.json: the overlays the page must show,
in list order, in the picture's pixels, as zoom_page_overlays.cjs reads it.

check fails unless, in the screenshot zoom_page_overlays.cjs took with the
pointer on the first overlay, that overlay shows its mouse-over image scaled
to it and the other mouse-over image stays hidden (the picture shows there),
each with a mean difference of at most 6 per channel.
"""
import json
import os
import sys

from PIL import Image, ImageChops, ImageDraw, ImageStat

MEAN_LIMIT = 6.0  # per channel; the edges of a scaled pattern blur a little
INSET = 4  # pixels left out at each side: the frame of the hovered overlay

# x1, y1, x2, y2, address, alternative text, mouse-over image, as the
# window stores them.
RECTS = [
    (200, 150, 700, 650, "next.htm?from=ellipse&x=1", 'The "red" ellipse & <co>',
     "over ellipse.png"),
    (1700, 500, 1100, 300, "next.htm#f", "", ""),
    (300, 800, 900, 1250, "http://", "Yellow", "over-yellow.png"),
    (1300, 1000, 1500, 1200, "", "Nothing to show", ""),
]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def over_picture(size, seed):
    """A checkerboard of 50-pixel squares in two colours the picture lacks."""
    picture = Image.new("RGB", size, (255, 0, 255) if seed else (0, 255, 160))
    draw = ImageDraw.Draw(picture)
    for y in range(0, size[1], 50):
        for x in range((y // 50) % 2 * 50, size[0], 100):
            draw.rectangle((x, y, x + 49, y + 49), fill=(0, 160, 0) if seed else (120, 0, 200))
    return picture


def make(folder):
    lines = ["[General]", "SplitNr=%d" % len(RECTS), "[Split]"]
    overlays = []
    for k, (x1, y1, x2, y2, url, alt, over) in enumerate(RECTS, 1):
        lines += ["%d%s=%s" % (k, key, value) for key, value in
                  (("x1", x1), ("y1", y1), ("x2", x2), ("y2", y2), ("url", url),
                   ("MOImg", over), ("ALT", alt))]
        link = url if url not in ("", "http://") else None
        if link is None and not over:
            continue
        left, top = min(x1, x2), min(y1, y2)
        overlays.append({"x": left, "y": top, "width": abs(x2 - x1), "height": abs(y2 - y1),
                         "link": link, "label": alt or link, "over": over or None})
        if over:
            over_picture((abs(x2 - x1), abs(y2 - y1)), k == 1).save(os.path.join(folder, over))
    with open(os.path.join(folder, "harbour.tvr"), "w", encoding="latin-1", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")
    with open(os.path.join(folder, "overlays.json"), "w") as f:
        json.dump(overlays, f)
    with open(os.path.join(folder, "next.htm"), "w") as f:
        f.write('<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8">'
                '<link rel="icon" href="data:,"><title>next</title></head>'
                "<body><p>The page a rectangle leads to.</p></body></html>\n")


def shown(shot, box):
    left, top = round(box["x"]) + INSET, round(box["y"]) + INSET
    right, bottom = round(box["x"] + box["width"]) - INSET, round(box["y"] + box["height"]) - INSET
    return shot.crop((left, top, right, bottom))


def mean_diff(a, b):
    return sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3.0


def check(picture_path, folder, shots_dir):
    shots = json.load(open(os.path.join(shots_dir, "hover.json")))
    shot = Image.open(os.path.join(shots_dir, "hover.png")).convert("RGB")
    picture = Image.open(picture_path).convert("RGB")
    overlays = json.load(open(os.path.join(folder, "overlays.json")))
    for i, overlay in enumerate(overlays):
        if not overlay["over"]:
            continue
        box = shots["boxes"][i]
        crop = shown(shot, box)
        scale = box["width"] / overlay["width"]
        if i == shots["hovered"]:
            what, source = "its mouse-over image", Image.open(
                os.path.join(folder, overlay["over"])).convert("RGB")
        else:
            what, source = "the picture", picture.crop(
                (overlay["x"], overlay["y"], overlay["x"] + overlay["width"],
                 overlay["y"] + overlay["height"]))
        inset = round(INSET / scale)
        source = source.crop((inset, inset, source.width - inset, source.height - inset))
        diff = mean_diff(crop, source.resize(crop.size, Image.LANCZOS))
        print("overlay %d shows %s, mean difference %.2f" % (i + 1, what, diff))
        if diff > MEAN_LIMIT:
            fail("overlay %d does not show %s (mean difference %.2f per channel)"
                 % (i + 1, what, diff))


def main():
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        check(*sys.argv[2:5])


main()
