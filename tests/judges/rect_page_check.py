"""Checks browser screenshots of a custom-pieces page against its pieces.

Usage: rect_page_check.py PAGE SHOTDIR

The table is laid out from the page's own lines as an HTML table is: the
spacer row gives the column widths, each row spacer (plus one) its row's
height, and the cells take their places by row and column span. The pieces
are pasted there on the page's background colour (the spacer is
transparent), and the screenshot's table region must match that picture:
as loaded, with the mouse on each linked piece (that piece then shows its
mouse-over image) and after the mouse has left it again. The pieces put
together must also give the picture itself, saved as NAME.png beside the
page's folder: exactly for GIF pieces, closely for JPEG pieces.
"""
import json
import os
import re
import sys

from PIL import Image

BLUE = (0, 0, 255)
JPEG_TOLERANCE = 8  # JPEG decoders may round chroma upsampling differently
JPEG_MEAN_ERROR = 10.0  # quality 90 on sharp stripes averages about 6 per channel
SPACER = re.compile(rb'^<td><img src="([^"]+)" width="(\d+)" height="(\d+)" border="0"></td>$')
CELL = re.compile(rb'^<TD rowspan="(\d+)" colspan="(\d+)">')
IMG = re.compile(rb'<img name="([^"]+)" src="([^"]+)" alt="[^"]*" border="0" '
                 rb'height="(\d+)" width="(\d+)"')
OVER = re.compile(rb"F_loadRollover\(this, '([^']*)'\)")


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def read_rows(page):
    data = open(page, "rb").read()
    if b"<body bgcolor=blue>" not in data:
        fail("the page has no blue body")
    rows, row = [], None
    for line in data.split(b"\r\n"):
        if line == b"<TR>":
            row = []
        elif line == b"</TR>":
            rows.append(row)
            row = None
        elif row is not None:
            spacer = SPACER.match(line)
            if spacer:
                src, w, h = spacer.groups()
                row.append(dict(spacer=True, src=src.decode(), w=int(w), h=int(h), rs=1, cs=1))
                continue
            cell, img = CELL.match(line), IMG.search(line)
            if not cell or not img:
                fail("unexpected table line: %r" % line)
            over = OVER.search(line)
            row.append(dict(spacer=False, rs=int(cell.group(1)), cs=int(cell.group(2)),
                            name=img.group(1).decode(), src=img.group(2).decode(),
                            h=int(img.group(3)), w=int(img.group(4)),
                            over=over.group(1).decode() if over else None))
    return rows


def lay_out(rows):
    """Places every cell by the table rules; returns widths, heights, pieces."""
    widths = [c["w"] for c in rows[0]]
    columns = len(widths)
    widths.append(1)
    heights = [1]
    taken = set()
    pieces = []
    for r, row in enumerate(rows):
        c = 0
        for cell in row:
            while (r, c) in taken:
                c += 1
            for dr in range(cell["rs"]):
                for dc in range(cell["cs"]):
                    taken.add((r + dr, c + dc))
            if r > 0 and cell["spacer"]:
                if c != columns:
                    fail("row %d: its spacer lands in column %d, not %d" % (r, c, columns))
                heights.append(cell["h"] + 1)
            elif not cell["spacer"]:
                pieces.append(dict(cell, row=r, col=c))
            c += cell["cs"]
    for p in pieces:
        p["x"] = sum(widths[:p["col"]])
        p["y"] = sum(heights[:p["row"]])
        w = sum(widths[p["col"]:p["col"] + p["cs"]])
        h = sum(heights[p["row"]:p["row"] + p["rs"]])
        if (w, h) != (p["w"], p["h"]):
            fail("%s is %dx%d, its bands make %dx%d" % (p["name"], p["w"], p["h"], w, h))
    return widths, heights, pieces


def expected_picture(folder, widths, heights, pieces, swapped=None):
    picture = Image.new("RGB", (sum(widths), sum(heights)), BLUE)
    for p in pieces:
        src = p["over"] if p["name"] == swapped else p["src"]
        image = Image.open(os.path.join(folder, src)).convert("RGB")
        if image.size != (p["w"], p["h"]):
            fail("%s is %dx%d, its cell %dx%d" % (src, image.width, image.height, p["w"], p["h"]))
        picture.paste(image, (p["x"], p["y"]))
    return picture


def check_source(folder, plain, jpeg):
    """The pieces, without the spacer row and column, against the picture."""
    name = os.path.basename(folder)
    source = Image.open(os.path.join(os.path.dirname(folder), name + ".png")).convert("RGB")
    if plain.size != (source.width + 1, source.height + 1):
        fail("the table is %dx%d for a picture of %dx%d" % (plain.size + source.size))
    pieces = plain.crop((0, 1, source.width, source.height + 1))
    total, worst = 0, 0
    for a, b in zip(pieces.getdata(), source.getdata()):
        diffs = [abs(x - y) for x, y in zip(a, b)]
        total += sum(diffs)
        worst = max(worst, max(diffs))
    mean = total / (3.0 * source.width * source.height)
    if (jpeg and mean > JPEG_MEAN_ERROR) or (not jpeg and worst):
        fail("the pieces differ from the picture %s: mean %.2f, worst %d" % (name, mean, worst))


def compare(shot_file, box, expected, tolerance, what):
    shown = Image.open(shot_file).convert("RGB").crop(box)
    worst, bad = 0, 0
    for a, b in zip(shown.getdata(), expected.getdata()):
        diff = max(abs(x - y) for x, y in zip(a, b))
        worst = max(worst, diff)
        bad += diff > tolerance
    if bad:
        fail("%s: %d pixels differ by more than %d (worst %d)" % (what, bad, tolerance, worst))
    return worst


def main():
    page, shots_dir = sys.argv[1], sys.argv[2]
    folder = os.path.dirname(page)
    rows = read_rows(page)
    widths, heights, pieces = lay_out(rows)
    shots = json.load(open(os.path.join(shots_dir, "shots.json")))
    table = shots["table"]
    size = (sum(widths), sum(heights))
    if (table["width"], table["height"]) != size:
        fail("the table shows %gx%g pixels, its bands make %dx%d"
             % (table["width"], table["height"], size[0], size[1]))
    left, top = round(table["x"]), round(table["y"])
    box = (left, top, left + size[0], top + size[1])
    tolerance = JPEG_TOLERANCE if any(p["src"].endswith(".jpg") for p in pieces) else 0
    name = os.path.basename(page)

    plain = expected_picture(folder, widths, heights, pieces)
    check_source(folder, plain, tolerance > 0)
    worst = compare(os.path.join(shots_dir, shots["initial"]), box, plain, tolerance,
                    name + " as loaded")
    linked = sorted(p["name"] for p in pieces if p["over"] is not None)
    if sorted(h["name"] for h in shots["hovers"]) != linked:
        fail("the browser hovered %s, the page links %s"
             % ([h["name"] for h in shots["hovers"]], linked))
    for hover in shots["hovers"]:
        swapped = expected_picture(folder, widths, heights, pieces, hover["name"])
        compare(os.path.join(shots_dir, hover["over"]), box, swapped, tolerance,
                "%s with the mouse on %s" % (name, hover["name"]))
        compare(os.path.join(shots_dir, hover["out"]), box, plain, tolerance,
                "%s after the mouse left %s" % (name, hover["name"]))
    print("ok: %s shows %dx%d pixels at %s (largest difference %d); %d mouse-over swaps"
          % (name, size[0], size[1], box[:2], worst, len(shots["hovers"])))


main()
