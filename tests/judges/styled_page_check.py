"""Checks the screenshots of styled_page_browser.cjs against the pictures.

Usage: styled_page_check.py OUTDIR PAGES_DIR

For every screenshot, the region the page's picture box takes must look
like the source picture scaled to that size: a mean absolute difference of
at most 2 per channel, no row or column of the region far off the rest (a
seam), and no pixel of the magenta background showing through. The
e-mail page and the map must show the picture at its own size. Every
hover screenshot must show the mouse-over image scaled to the piece.
"""
import json
import os
import sys

from PIL import Image, ImageChops, ImageStat

MEAN_LIMIT = 2.0    # per channel, over the whole picture
SEAM_LIMIT = 12.0   # per channel, over one row or column
HOVER_LIMIT = 12.0  # the mouse-over image as the browser scaled it


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def mean_diff(a, b):
    return sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3.0


def magenta_pixels(image):
    r, g, b = image.split()
    near = Image.eval(r, lambda v: 255 if v > 225 else 0)
    near = ImageChops.multiply(near, Image.eval(g, lambda v: 255 if v < 30 else 0))
    near = ImageChops.multiply(near, Image.eval(b, lambda v: 255 if v > 225 else 0))
    return ImageStat.Stat(near).sum[0] / 255


def worst_line(shown, expected):
    diff = ImageChops.difference(shown, expected).convert("L")
    w, h = diff.size
    rows = diff.resize((1, h), Image.BOX)
    columns = diff.resize((w, 1), Image.BOX)
    row = max(range(h), key=lambda y: rows.getpixel((0, y)))
    column = max(range(w), key=lambda x: columns.getpixel((x, 0)))
    return rows.getpixel((0, row)), row, columns.getpixel((column, 0)), column


def main():
    out, pages = sys.argv[1], sys.argv[2]
    results = json.load(open(os.path.join(out, "results.json")))
    for result in results:
        name = "%s-%s" % (result["style"], result["layout"])
        source = Image.open(os.path.join(pages, name + ".png")).convert("RGB")
        for shot in result["shots"]:
            b = shot["box"]
            left, top = round(b["x"]), round(b["y"])
            size = (round(b["width"]), round(b["height"]))
            what = "%s at %d pixels" % (name, shot["width"])
            if result["style"] != "responsive" and size != source.size:
                fail("%s shows %dx%d pixels, not the picture's %dx%d" % ((what,) + size + source.size))
            if result["style"] == "responsive":
                want = (min(shot["width"], source.width),
                        round(min(shot["width"], source.width) * source.height / source.width))
                if size != want:
                    fail("%s shows %dx%d pixels, not %dx%d" % ((what,) + size + want))
            image = Image.open(os.path.join(out, shot["shot"])).convert("RGB")
            shown = image.crop((left, top, left + size[0], top + size[1]))
            expected = source.resize(size, Image.LANCZOS) if size != source.size else source
            mean = mean_diff(shown, expected)
            row_diff, row, column_diff, column = worst_line(shown, expected)
            holes = magenta_pixels(shown)
            print("%s: %dx%d, mean difference %.2f, worst row %d (%.1f), worst column %d (%.1f)"
                  % (what, size[0], size[1], mean, row, row_diff, column, column_diff))
            if holes:
                fail("%s: %d pixels of the background show through" % (what, holes))
            if mean > MEAN_LIMIT:
                fail("%s: mean difference %.2f above %.1f" % (what, mean, MEAN_LIMIT))
            if max(row_diff, column_diff) > SEAM_LIMIT:
                fail("%s: a seam at row %d or column %d" % (what, row, column))
        for hover in result["hovers"]:
            shown = Image.open(os.path.join(out, hover["shot"])).convert("RGB")
            over = Image.open(os.path.join(pages, name, hover["over"])).convert("RGB")
            diff = mean_diff(shown, over.resize(shown.size, Image.LANCZOS))
            if diff > HOVER_LIMIT:
                fail("%s: the hover over %s shows something else (mean difference %.1f)"
                     % (name, hover["over"], diff))
        if result["hovers"]:
            print("%s: %d mouse-over images shown on hover" % (name, len(result["hovers"])))


main()
