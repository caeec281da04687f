"""Checks the lossless JPEG pieces of a split against the libjpeg tools.

Usage: lossless_jpeg_check.py PICTURE.jpg FOLDER GRID_W GRID_H

Every .jpg file in FOLDER is a piece. Decoded with djpeg -nosmooth it must
equal, pixel for pixel, an area of the whole picture decoded the same way,
at a place on the block grid; and it must be byte for byte what
jpegtran -copy none -crop makes of that area. The pieces together must
cover the picture once.
"""
import os
import subprocess
import sys


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def decode(path):
    ppm = subprocess.run(["djpeg", "-nosmooth", "-pnm", path], check=True,
                         stdout=subprocess.PIPE).stdout
    fields, at = [], 0
    while len(fields) < 4:
        while ppm[at:at + 1].isspace():
            at += 1
        start = at
        while not ppm[at:at + 1].isspace():
            at += 1
        fields.append(ppm[start:at])
    channels = 3 if fields[0] == b"P6" else 1
    return int(fields[1]), int(fields[2]), channels, ppm[at + 1:]


def area(pixels, width, channels, x, y, w, h):
    row = width * channels
    return b"".join(pixels[(y + r) * row + x * channels:(y + r) * row + (x + w) * channels]
                    for r in range(h))


def main():
    picture, folder, gw, gh = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    width, height, channels, whole = decode(picture)
    covered = [[0] * width for _ in range(height)]
    pieces = sorted(f for f in os.listdir(folder) if f.endswith(".jpg"))
    if not pieces:
        fail("no pieces in " + folder)
    for name in pieces:
        path = os.path.join(folder, name)
        w, h, c, pixels = decode(path)
        if c != channels:
            fail("%s has %d channels, the picture %d" % (name, c, channels))
        places = [(x, y) for y in range(0, height - h + 1, gh) for x in range(0, width - w + 1, gw)
                  if area(whole, width, channels, x, y, w, h) == pixels]
        if len(places) != 1:
            fail("%s (%dx%d) matches %d places of the picture on the grid" % (name, w, h, len(places)))
        x, y = places[0]
        crop = subprocess.run(["jpegtran", "-copy", "none", "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                               picture], check=True, stdout=subprocess.PIPE).stdout
        if open(path, "rb").read() != crop:
            fail("%s differs from jpegtran -crop %dx%d+%d+%d" % (name, w, h, x, y))
        for r in range(y, y + h):
            for col in range(x, x + w):
                covered[r][col] += 1
    if any(v != 1 for row in covered for v in row):
        fail("the pieces do not cover the picture exactly once")
    print("ok: %d pieces of %s" % (len(pieces), os.path.basename(picture)))


main()
