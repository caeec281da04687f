"""Checks the pieces of a PNG grid page against the picture they were cut from.

Usage: count_page_check.py PAGE SCREENSHOT PICTURE

The pieces named by the page's table cells, put side by side row by row,
must rebuild PICTURE exactly, and the table in the browser's SCREENSHOT
(everything that differs from the page background) must show PICTURE pixel
for pixel: PNG pieces are lossless, so any seam, gap or lost pixel shows.
"""
import os
import re
import sys

from PIL import Image, ImageChops

RED = (255, 0, 0)
CELL = re.compile(rb'<img src="([^"]+)"[^>]* height=(\d+) width=(\d+)>')


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def rows_of(page):
    rows, row = [], None
    for line in open(page, "rb").read().split(b"\r\n"):
        if line == b"<TR>":
            row = []
        elif line == b"</TR>":
            rows.append(row)
        elif line.startswith(b"<TD>"):
            src, height, width = CELL.search(line).groups()
            row.append((src.decode("latin-1"), int(width), int(height)))
    return rows


def rebuild(folder, rows, size):
    out = Image.new("RGB", size, (0, 0, 0))
    top = 0
    for row in rows:
        left = 0
        for src, w, h in row:
            piece = Image.open(os.path.join(folder, src)).convert("RGB")
            if piece.size != (w, h):
                fail("%s is %dx%d, its cell says %dx%d" % (src, piece.width, piece.height, w, h))
            out.paste(piece, (left, top))
            left += w
        if left != size[0]:
            fail("a row adds up to %d pixels, the picture is %d wide" % (left, size[0]))
        top += row[0][2]
    if top != size[1]:
        fail("the rows add up to %d pixels, the picture is %d high" % (top, size[1]))
    return out


def table_box(shot):
    mask = Image.new("L", shot.size)
    for band, c in zip(shot.split(), RED):
        band = band.point(lambda v, c=c: 255 if abs(v - c) > 60 else 0)
        mask = Image.composite(band, mask, band)
    return mask.getbbox()


def main():
    page, screenshot, picture = sys.argv[1:4]
    original = Image.open(picture).convert("RGB")
    rows = rows_of(page)
    rebuilt = rebuild(os.path.dirname(page), rows, original.size)
    if ImageChops.difference(rebuilt, original).getbbox() is not None:
        fail("the pieces of %s do not rebuild the picture" % os.path.basename(page))
    shot = Image.open(screenshot).convert("RGB")
    box = table_box(shot)
    if box is None:
        fail("the screenshot shows no table")
    shown = shot.crop(box)
    if shown.size != original.size:
        fail("the table shows %dx%d pixels, the picture is %dx%d" % (shown.size + original.size))
    diff = ImageChops.difference(shown, original).getbbox()
    if diff is not None:
        fail("the browser shows the picture differently within %s" % (diff,))
    print("ok: %s: %d rows of %d pieces rebuild the picture, shown seamlessly"
          % (os.path.basename(page), len(rows), len(rows[0])))


main()
