#!/usr/bin/env bash
# Remakes the hostile picture fixtures in this folder: files of a few bytes
# that claim pictures far larger than they can hold. Needs python3-pil.
set -euo pipefail
cd "$(dirname "$0")"
/usr/bin/python3 - <<'PY'
import io, struct
from PIL import Image

def rle_bmp(width, height):
    # RLE8, one colour, and only the end-of-bitmap code: 60 bytes.
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, 2, 2835, 2835, 1, 0)
    palette = bytes([255, 0, 0, 0])
    codes = bytes([0, 1])
    offset = 14 + len(info) + len(palette)
    size = offset + len(codes)
    return b"BM" + struct.pack("<IHHI", size, 0, 0, offset) + info + palette + codes

open("bomb-rle.bmp", "wb").write(rle_bmp(32768, 32768))
open("bomb-rle-wide.bmp", "wb").write(rle_bmp(1048576, 1024))

# A JPEG's headers (tables, frame, scan) with no data, its frame claiming
# 32768 x 32768 pixels.
out = io.BytesIO()
Image.new("RGB", (8, 8), (200, 30, 30)).save(out, "JPEG", quality=75)
jpeg = bytearray(out.getvalue())
sof = jpeg.index(b"\xff\xc0")
struct.pack_into(">HH", jpeg, sof + 5, 32768, 32768)
sos = jpeg.index(b"\xff\xda")
sos_end = sos + 2 + struct.unpack(">H", jpeg[sos + 2:sos + 4])[0]
open("bomb.jpg", "wb").write(bytes(jpeg[:sos_end]))
PY
