"""Makes the picture with alpha of alpha_pages_browser.sh and checks a
browser's screenshot of a page of its pieces.

Usage: alpha_pages_check.py make PICTURE.png RECTS.tvr
       alpha_pages_check.py check PICTURE.png PAGE SCREENSHOT equal|rects RECTS.tvr

The picture has an opaque frame, so that the page's table is where the
screenshot differs from the page's background, and transparent, half and
nearly opaque areas inside. The screenshot must show exactly the picture
composed over the background (the browser's own rounding of partial alpha
aside), and nothing more: a spacer that is not transparent would show.
"""
import re
import sys

from PIL import Image

WIDTH, HEIGHT = 120, 90
# x1, y1, x2, y2
RECTS = [(0, 0, 50, 40), (70, 50, 120, 90), (55, 5, 115, 45)]
BACKGROUNDS = {b"red": (255, 0, 0), b"yellow": (255, 255, 0), b"blue": (0, 0, 255)}
ROUNDING = 2  # browsers blend partial alpha with premultiplied 8-bit colours


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def make(picture, rects):
    im = Image.new("RGBA", (WIDTH, HEIGHT))
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if x < 2 or y < 2 or x >= WIDTH - 2 or y >= HEIGHT - 2:
                alpha = 255
            else:
                alpha = (0, 0, 64, 128, 200, 255)[(x // 9 + y // 7) % 6]
            im.putpixel((x, y), (x * 2 % 256, y * 3 % 256, (x * y) % 256, alpha))
    im.save(picture)
    lines = ["[General]", "SplitNr=%d" % len(RECTS), "[Split]"]
    for n, (x1, y1, x2, y2) in enumerate(RECTS, 1):
        lines += ["%dx1=%d" % (n, x1), "%dy1=%d" % (n, y1), "%dx2=%d" % (n, x2),
                  "%dy2=%d" % (n, y2), "%durl=" % n, "%dMOImg=" % n, "%dALT=" % n]
    open(rects, "w").write("\r\n".join(lines) + "\r\n")


def check(picture, page, screenshot, layout):
    background = BACKGROUNDS[re.search(rb"<body bgcolor=(\w+)>", open(page, "rb").read()).group(1)]
    source = Image.open(picture).convert("RGBA")
    over = Image.new("RGBA", source.size, background + (255,))
    over.alpha_composite(source)
    # Both layouts cover the whole picture with pieces (a rectangle page
    # cuts what lies between the rectangles too); the spacer row and column
    # of a rectangle page must show the background, or the table would be
    # larger than the picture.
    expected = over.convert("RGB")
    alpha = source.getchannel("A")

    shot = Image.open(screenshot).convert("RGB")
    mask = Image.new("L", shot.size)
    for band, c in zip(shot.split(), background):
        band = band.point(lambda v, c=c: 255 if abs(v - c) > 0 else 0)
        mask = Image.composite(band, mask, band)
    box = mask.getbbox()
    if box is None:
        fail("the screenshot of %s shows only its background" % page)
    if (box[2] - box[0], box[3] - box[1]) != source.size:
        fail("%s shows %dx%d pixels at %s, the picture is %dx%d"
             % (page, box[2] - box[0], box[3] - box[1], box[:2], WIDTH, HEIGHT))
    shown = shot.crop(box)
    worst, bad = 0, 0
    for y in range(HEIGHT):
        for x in range(WIDTH):
            a = alpha.getpixel((x, y))
            allowed = 0 if a in (0, 255) else ROUNDING
            diff = max(abs(p - q) for p, q in zip(shown.getpixel((x, y)), expected.getpixel((x, y))))
            worst = max(worst, diff)
            if diff > allowed:
                bad += 1
                if bad == 1:
                    first = (x, y, shown.getpixel((x, y)), expected.getpixel((x, y)), a)
    if bad:
        fail("%s: %d pixels differ, the first at %s" % (page, bad, first))
    print("ok: %s shows the picture (%s), largest difference %d" % (page, layout, worst))


if sys.argv[1] == "make":
    make(sys.argv[2], sys.argv[3])
else:
    check(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5])
