#!/usr/bin/python3
"""Writes small PNG, WebP and GIF pictures for the reader tests into a folder,
with what Pillow decodes from each, and damaged files with what their reading
must give.

manifest.txt, one line each:
  good FILE WIDTH HEIGHT ALPHA     FILE.rgba holds Pillow's pixels (RGBA rows)
  meta FILE KIND BYTESFILE         KIND icc or exif: the block the file carries
  bad FILE OUTCOME TEXT...         OUTCOME refused, warned or too-large; TEXT is
                                   part of the message
"""
import io
import struct
import sys
import zlib
from pathlib import Path

from PIL import Image

OUT = Path(sys.argv[1])
OUT.mkdir(parents=True, exist_ok=True)
manifest = []


# --- PNG written by hand, so that every depth and colour type is there ----

def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
         (0, 1, 1, 2)]


def pack_row(samples, depth):
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    if depth == 8:
        return bytes(samples)
    out, acc, bits = bytearray(), 0, 0
    for s in samples:
        acc = (acc << depth) | s
        bits += depth
        if bits == 8:
            out.append(acc)
            acc, bits = 0, 0
    if bits:
        out.append(acc << (8 - bits))
    return bytes(out)


def png(width, height, depth, ctype, pixel, interlace=False, extra=b"", after=b""):
    """pixel(x, y) gives the samples of one pixel; extra goes before IDAT."""
    n = CHANNELS[ctype]
    raw = bytearray()
    passes = ADAM7 if interlace else [(0, 0, 1, 1)]
    for x0, y0, dx, dy in passes:
        xs = range(x0, width, dx)
        if not xs:
            continue
        for y in range(y0, height, dy):
            samples = []
            for x in xs:
                samples += pixel(x, y)
            raw += b"\0" + pack_row(samples, depth)
    ihdr = struct.pack(">IIBBBBB", width, height, depth, ctype, 0, 0, 1 if interlace else 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + after + chunk(b"IEND", b""))


def expected_rgba(path):
    im = Image.open(path)
    im.load()
    if im.mode in ("I;16", "I;16B", "I"):  # 16-bit grey: its high byte, as for colour
        grey = bytes(v >> 8 for v in im.getdata())
        return b"".join(bytes((g, g, g, 255)) for g in grey)
    return im.convert("RGBA").tobytes()


def good(name, data, alpha):
    path = OUT / name
    path.write_bytes(data)
    im = Image.open(path)
    (OUT / (name + ".rgba")).write_bytes(expected_rgba(path))
    manifest.append(f"good {name} {im.size[0]} {im.size[1]} {int(alpha)}")


def bad(name, data, outcome, text):
    (OUT / name).write_bytes(data)
    manifest.append(f"bad {name} {outcome} {text}")


W, H = 13, 11  # odd sizes: partial bytes at low depths, every Adam7 pass


def wave(x, y, top):
    return (x * 7 + y * 13) % (top + 1)


png_cases = []
for depth in (1, 2, 4, 8, 16):
    top = (1 << depth) - 1
    png_cases.append((f"grey{depth}.png", depth, 0, lambda x, y, t=top: [wave(x, y, t)], False))
    png_cases.append((f"palette{depth}.png", depth, 3,
                      lambda x, y, t=top: [wave(x, y, t)], False) if depth <= 8 else None)
for depth in (8, 16):
    top = (1 << depth) - 1
    s = 257 if depth == 16 else 1  # distinct high bytes
    png_cases.append((f"rgb{depth}.png", depth, 2,
                      lambda x, y, s=s: [(x * 19 % 256) * s, (y * 23 % 256) * s,
                                         ((x + y) * 11 % 256) * s], False))
    png_cases.append((f"grey-alpha{depth}.png", depth, 4,
                      lambda x, y, s=s: [(x * 19 % 256) * s, ((x * 5 + y * 17) % 256) * s],
                      True))
    png_cases.append((f"rgba{depth}.png", depth, 6,
                      lambda x, y, s=s: [(x * 19 % 256) * s, (y * 23 % 256) * s,
                                         ((x + y) * 11 % 256) * s, ((x * 5 + y * 17) % 256) * s],
                      True))


def palette_chunk(depth):
    count = 1 << depth
    return chunk(b"PLTE", b"".join(bytes(((i * 37) % 256, (i * 91) % 256, (i * 53) % 256))
                                   for i in range(count)))


for case in filter(None, png_cases):
    name, depth, ctype, pixel, alpha = case
    extra = palette_chunk(depth) if ctype == 3 else b""
    good(name, png(W, H, depth, ctype, pixel, extra=extra), alpha)
    if depth in (1, 8, 16) and ctype in (0, 3, 6):
        good("interlaced-" + name, png(W, H, depth, ctype, pixel, True, extra), alpha)

# Transparency of a colour (tRNS): palette entries with partial alpha, a grey
# level, an RGB colour.
good("palette-trns.png",
     png(W, H, 4, 3, lambda x, y: [wave(x, y, 15)],
         extra=palette_chunk(4) + chunk(b"tRNS", bytes([0, 128, 255, 7]))), True)
good("grey-trns.png",
     png(W, H, 8, 0, lambda x, y: [wave(x, y, 3) * 85], extra=chunk(b"tRNS", b"\0\x55")), True)
good("rgb-trns.png",
     png(W, H, 8, 2, lambda x, y: [(x % 2) * 255, 0, (y % 2) * 255],
         extra=chunk(b"tRNS", struct.pack(">HHH", 255, 0, 0))), True)

# Metadata: a profile (iCCP, deflated) and an EXIF block (eXIf, after the
# pixels, where it may stand).
icc = b"not checked by the reader: a profile's bytes " + bytes(range(256))
exif = b"MM\0*\0\0\0\x08\0\0" + bytes(range(40))
(OUT / "icc.bin").write_bytes(icc)
(OUT / "exif.bin").write_bytes(exif)
meta_png = png(W, H, 8, 2, lambda x, y: [x, y, 0],
               extra=chunk(b"iCCP", b"test profile\0\0" + zlib.compress(icc)),
               after=chunk(b"eXIf", exif))
good("meta.png", meta_png, False)
manifest.append("meta meta.png icc icc.bin")
manifest.append("meta meta.png exif exif.bin")

# --- WebP and GIF by Pillow -----------------------------------------------


def pattern(mode, w, h, alpha=False):
    im = Image.new(mode, (w, h))
    for y in range(h):
        for x in range(w):
            r, g, b = (x * 255 // max(w - 1, 1), y * 255 // max(h - 1, 1), (x * y * 7) % 256)
            a = 0 if (x + y) % 5 == 0 else (x * 40 + y * 9) % 256
            im.putpixel((x, y), (r, g, b, a) if alpha else (r, g, b))
    return im


def saved(im, fmt, **options):
    buffer = io.BytesIO()
    im.save(buffer, fmt, **options)
    return buffer.getvalue()


rgb = pattern("RGB", 21, 17)
rgba = pattern("RGBA", 21, 17, alpha=True)
good("lossless.webp", saved(rgb, "WEBP", lossless=True), False)
good("lossless-alpha.webp", saved(rgba, "WEBP", lossless=True, exact=True), True)
good("lossy.webp", saved(rgb, "WEBP", quality=80), False)
good("lossy-alpha.webp", saved(rgba, "WEBP", quality=80), True)
second = Image.new("RGB", rgb.size, (255, 0, 0))
good("animated.webp", saved(rgb, "WEBP", save_all=True, append_images=[second], lossless=True,
                            duration=100), False)
good("meta.webp", saved(rgb, "WEBP", lossless=True, icc_profile=icc, exif=exif), False)
manifest.append("meta meta.webp icc icc.bin")
manifest.append("meta meta.webp exif exif.bin")


def paletted(w, h):
    im = Image.new("P", (w, h))
    im.putpalette(b"".join(bytes((i * 7 % 256, i * 13 % 256, i * 29 % 256)) for i in range(256)))
    for y in range(h):
        for x in range(w):
            im.putpixel((x, y), (x * 3 + y * 5) % 40)
    return im


small = paletted(13, 11)  # Pillow interlaces only pictures of 16 rows or more
tall = paletted(19, 37)
good("plain.gif", saved(small, "GIF"), False)
good("transparent.gif", saved(small, "GIF", transparency=3), True)
good("interlaced.gif", saved(tall, "GIF", interlace=True, transparency=7), True)
good("animated.gif", saved(tall, "GIF", save_all=True, append_images=[paletted(19, 37).rotate(90)],
                           interlace=False), False)

# --- Damaged and hostile files ----------------------------------------------

plain = (OUT / "rgb8.png").read_bytes()
tall_png = png(16, 64, 8, 2, lambda x, y: [x * 16, y * 4, 99])
bad("empty.png", b"", "refused", "it is not a PNG file")
bad("text.png", b"this is no picture at all", "refused", "it is not a PNG file")
bad("header-only.png", plain[:20], "refused", "the file ends before its pixels")
bad("zero-width.png", b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 0, 5, 8, 2, 0, 0, 0))
    + plain[33:], "refused", "its header is not valid")
bad("bad-depth.png", b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 5, 5, 3, 2, 0, 0, 0))
    + plain[33:], "refused", "its header is not valid")
ihdr_crc = bytearray(plain)
ihdr_crc[29] ^= 0xFF
bad("ihdr-crc.png", bytes(ihdr_crc), "refused", "are not valid")
huge = png(1, 1, 8, 2, lambda x, y: [0, 0, 0])
huge = huge[:8] + chunk(b"IHDR", struct.pack(">IIBBBBB", 30000, 30000, 8, 2, 0, 0, 0)) + huge[33:]
bad("huge.png", huge, "too-large", "more than its file of")
idat = tall_png.index(b"IDAT")
bad("truncated.png", tall_png[:idat + 4 + 150], "warned", "the file ends after")
idat_crc = bytearray(tall_png)
idat_crc[idat + 4 + struct.unpack(">I", tall_png[idat - 4:idat])[0]] ^= 0x55
bad("idat-crc.png", bytes(idat_crc), "warned", "invalid chunk checksum")
garbled = bytearray(tall_png)
for i in range(idat + 30, idat + 60):
    garbled[i] ^= 0xA5
body = bytes(garbled[idat:idat + 4 + struct.unpack(">I", tall_png[idat - 4:idat])[0]])
garbled[idat + len(body):idat + len(body) + 4] = struct.pack(">I", zlib.crc32(body))
bad("bad-deflate.png", bytes(garbled), "warned", "the pixel data are damaged")
bad("no-idat.png", plain[:33] + chunk(b"IEND", b""), "refused", "it holds no pixels")
bad("cut-before-pixels.png", plain[:40], "refused", "the file ends before its pixels")
crc_after = bytearray(plain)
crc_after[-1] ^= 0xFF
bad("iend-crc.png", bytes(crc_after), "warned", "the file is damaged after its pixels")
# A colour profile that inflates past the reader's 64 MiB: the picture
# loads in its stored colours.
bomb = zlib.compress(b"\0" * (65 << 20), 9)
bad("profile-bomb.png", plain[:33] + chunk(b"iCCP", b"icc\0\0" + bomb) + plain[33:], "warned",
    "cannot be used (it inflates to more than 64 MiB)")

lossy = (OUT / "lossy.webp").read_bytes()
lossless = (OUT / "lossless.webp").read_bytes()
big_lossy = saved(pattern("RGB", 64, 64), "WEBP", quality=80)
bad("empty.webp", b"", "refused", "it is not a WebP file")
bad("riff-only.webp", b"RIFF\x04\0\0\0WEBP", "refused", "")
bad("truncated.webp", big_lossy[:len(big_lossy) * 2 // 3], "warned", "the file ends after")
bad("truncated-lossless.webp", lossless[:len(lossless) - 20], "warned", "the file ends after")
riff = bytearray(lossy)
riff[4:8] = struct.pack("<I", 4)
bad("riff-size.webp", bytes(riff), "refused", "")
# The VP8 frame header's size field claims 16383 x 16383 pixels.
vp8 = bytearray(big_lossy)
start = vp8.index(b"VP8 ") + 8 + 6
vp8[start:start + 4] = struct.pack("<HH", 16383, 16383)
bad("huge.webp", bytes(vp8), "too-large", "more than its file of")
# A lossless header claiming 16383 x 16383 in 34 bytes, past the pixels a
# byte of a coding that can describe any size.
side = 16383 - 1
vp8l = b"\x2f" + struct.pack("<I", side | side << 14) + b"\0" * 9
bad("huge-lossless.webp", b"RIFF" + struct.pack("<I", 12 + len(vp8l)) + b"WEBPVP8L" +
    struct.pack("<I", len(vp8l)) + vp8l, "too-large", "pixels a byte")
big_lossless = saved(pattern("RGB", 64, 64), "WEBP", lossless=True)
garbled = bytearray(big_lossless)
for i in range(len(garbled) // 2, len(garbled)):
    garbled[i] ^= 0x5A
bad("garbled.webp", bytes(garbled), "warned", "the pixel data are damaged")

def picture_start(data):
    """Where the first image descriptor of a GIF file starts."""
    at = 13 + (3 << ((data[10] & 7) + 1) if data[10] & 0x80 else 0)
    while data[at] == 0x21:
        at += 2
        while data[at]:
            at += data[at] + 1
        at += 1
    assert data[at] == 0x2C
    return at


gif = (OUT / "plain.gif").read_bytes()
tall_gif = saved(paletted(400, 60), "GIF", interlace=False)
bad("empty.gif", b"", "refused", "it is not a GIF file")
bad("header.gif", gif[:8], "refused", "its header is not valid")
bad("before-picture.gif", gif[:picture_start(gif)], "refused", "the file ends before its first")
bad("truncated.gif", tall_gif[:len(tall_gif) // 2], "warned", "the file ends after")
zero = bytearray(gif)
desc = picture_start(gif)
zero[desc + 5:desc + 7] = b"\0\0"
bad("zero-width.gif", bytes(zero), "refused", "size of 0 x")
hugeg = bytearray(gif)
hugeg[6:10] = struct.pack("<HH", 30000, 30000)
bad("huge.gif", bytes(hugeg), "too-large", "more than its file of")
lzw = bytearray(tall_gif)
desc = picture_start(tall_gif)
for i in range(desc + 14, desc + 40):
    lzw[i] = 0xFF
bad("bad-lzw.gif", bytes(lzw), "warned", "damaged")

(OUT / "manifest.txt").write_text("\n".join(manifest) + "\n")
