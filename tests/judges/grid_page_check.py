"""Checks a browser screenshot of a grid page against the page's pieces.

Usage: grid_page_check.py PAGE SCREENSHOT [PICTURE]

The pieces named by the page's table cells are decoded and placed side by
side, row by row; the table's region in the screenshot (everything that
differs from the page background) must be exactly that size and match it
pixel for pixel within a small per-channel tolerance, so that any gap,
overlap, seam or misplaced piece shows. With PICTURE (lossless pieces), the
pieces must rebuild it exactly and the screenshot must show it exactly.
"""
import os
import re
import sys

from PIL import Image, ImageChops

TOLERANCE = 8  # JPEG decoders may round chroma upsampling differently
BACKGROUNDS = {b"red": (255, 0, 0), b"yellow": (255, 255, 0), b"blue": (0, 0, 255)}
CELL = re.compile(rb'<img src="([^"]+)"[^>]* height=(\d+) width=(\d+)>')


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def read_table(page):
    data = open(page, "rb").read()
    background = BACKGROUNDS[re.search(rb"<body bgcolor=(\w+)>", data).group(1)]
    rows, row = [], None
    for line in data.split(b"\r\n"):
        if line == b"<TR>":
            row = []
        elif line == b"</TR>":
            rows.append(row)
        elif line.startswith(b"<TD>"):
            src, height, width = CELL.search(line).groups()
            row.append((src.decode("latin-1"), int(width), int(height)))
    return background, rows


def assemble(folder, rows):
    width = sum(w for _, w, _ in rows[0])
    height = sum(row[0][2] for row in rows)
    expected = Image.new("RGB", (width, height))
    top = 0
    for row in rows:
        left = 0
        for src, w, h in row:
            piece = Image.open(os.path.join(folder, src)).convert("RGB")
            if piece.size != (w, h):
                fail("%s is %dx%d, its cell says %dx%d" % (src, piece.width, piece.height, w, h))
            expected.paste(piece, (left, top))
            left += w
        if left != width:
            fail("a row adds up to %d pixels, the first to %d" % (left, width))
        top += row[0][2]
    return expected


def table_region(shot, background):
    # Pixels far from the background colour belong to the table.
    mask = Image.new("L", shot.size)
    bands = [b.point(lambda v, c=c: 255 if abs(v - c) > 60 else 0)
             for b, c in zip(shot.split(), background)]
    for band in bands:
        mask = Image.composite(band, mask, band)
    return mask.getbbox()


def main():
    page, screenshot = sys.argv[1], sys.argv[2]
    background, rows = read_table(page)
    expected = assemble(os.path.dirname(page), rows)
    tolerance = TOLERANCE
    if len(sys.argv) > 3:
        original = Image.open(sys.argv[3]).convert("RGB")
        if expected.size != original.size or ImageChops.difference(expected, original).getbbox():
            fail("the pieces of %s do not rebuild the picture" % os.path.basename(page))
        tolerance = 0
    shot = Image.open(screenshot).convert("RGB")
    box = table_region(shot, background)
    if box is None:
        fail("the screenshot shows no table")
    size = (box[2] - box[0], box[3] - box[1])
    if size != expected.size:
        fail("the table shows %dx%d pixels, the pieces make %dx%d" % (size + expected.size))
    shown = shot.crop(box)
    worst, bad = 0, 0
    for a, b in zip(shown.getdata(), expected.getdata()):
        diff = max(abs(x - y) for x, y in zip(a, b))
        worst = max(worst, diff)
        bad += diff > tolerance
    if bad:
        fail("%d pixels differ by more than %d (worst %d)" % (bad, tolerance, worst))
    print("ok: %s shows %dx%d pixels at %s, largest difference %d"
          % (os.path.basename(page), size[0], size[1], box[:2], worst))


main()
