#!/usr/bin/env bash
# Remakes the picture fixtures in this folder: a 13 x 9 red "F" on blue
# (see README.md), written by independent encoders in several bitmap forms
# and as JPEG. Needs python3-pil, imagemagick and libjpeg-turbo-progs.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work" <<'PY'
import sys
from PIL import Image
work = sys.argv[1]
red, blue = (255, 0, 0), (0, 0, 255)
f = Image.new("RGB", (13, 9), blue)
for y in range(1, 8):                      # the stem, two pixels wide
    f.putpixel((3, y), red)
    f.putpixel((4, y), red)
for x in range(3, 11):                     # the top bar
    f.putpixel((x, 1), red)
for x in range(3, 9):                      # the middle bar
    f.putpixel((x, 4), red)
f.save(work + "/f.png")
f.save("f-24.bmp")                         # 24 bits, 40-byte header
f.convert("RGBA").save("f-32.bmp")         # 32 bits, uncompressed
f.save("f.jpg", quality=90)
f.convert("L").save("f-grey.jpg", quality=90)
f.convert("CMYK").save("f-cmyk.jpg", quality=90)
# Palettes for the 4- and 8-bit forms; red and blue are not their first entries.
p16 = Image.new("RGB", (16, 1))
for i in range(16):
    p16.putpixel((i, 0), (i * 16, 100, i * 8))
p16.putpixel((5, 0), red)
p16.putpixel((9, 0), blue)
p16.save(work + "/pal16.png")
p200 = Image.new("RGB", (200, 1))
for i in range(200):
    p200.putpixel((i, 0), (i, 255 - i, (i * 7) % 256))
p200.putpixel((77, 0), red)
p200.putpixel((150, 0), blue)
p200.save(work + "/pal200.png")
PY

im() { /usr/bin/convert "$work/f.png" "$@"; }
im -type palette -colors 2 BMP3:f-1.bmp                               # 1 bit
im +dither -remap "$work/pal16.png" BMP3:f-4.bmp                       # 4 bits
im +dither -remap "$work/pal200.png" -compress none BMP3:f-8.bmp       # 8 bits
im +dither -remap "$work/pal200.png" -compress RLE BMP3:f-rle8.bmp     # RLE8
im +dither -remap "$work/pal16.png" BMP2:f-os2-4.bmp                   # 12-byte header, 4 bits
im BMP2:f-os2-24.bmp                                                   # 12-byte header, 24 bits
im -define bmp:subtype=RGB565 BMP:f-565-v5.bmp                         # 16-bit fields, 124-byte header
im -define bmp:subtype=RGB555 BMP:f-555-v5.bmp
im -alpha on BMP:f-32-v5.bmp                                           # 32-bit fields, 124-byte header

# What libjpeg itself decodes, for comparison with our JPEG reader.
for j in f f-grey; do djpeg -bmp -outfile "$j.djpeg.bmp" "$j.jpg"; done
