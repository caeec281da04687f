#!/usr/bin/python3
"""Cuts a picture into equal pieces with Pillow and saves each one, as a
yardstick for tilvara-split in bench/run.sh.

Usage: pil_split.py PICTURE FOLDER WxH jpeg|bmp|gif|png|webp [QUALITY]

Pieces are cut row by row from the top left; the last column and row take
what is left. GIF pieces are reduced to 256 colours by Pillow's quantize.
PNG pieces take Pillow's default settings, WebP pieces the quality.
"""

import os
import sys

from PIL import Image


def main():
    if len(sys.argv) not in (5, 6):
        sys.exit(__doc__)
    source, folder, size, kind = sys.argv[1:5]
    quality = int(sys.argv[5]) if len(sys.argv) == 6 else 75
    piece_w, piece_h = (int(v) for v in size.lower().split("x"))
    picture = Image.open(source)
    picture.load()
    if picture.mode != "RGB":
        picture = picture.convert("RGB")
    width, height = picture.size
    stem = os.path.join(folder, os.path.splitext(os.path.basename(source))[0])
    for row, top in enumerate(range(0, height, piece_h), 1):
        for col, left in enumerate(range(0, width, piece_w), 1):
            piece = picture.crop((left, top, min(left + piece_w, width),
                                  min(top + piece_h, height)))
            name = f"{stem}_{col}_{row}"
            if kind == "jpeg":
                piece.save(name + ".jpg", "JPEG", quality=quality)
            elif kind == "bmp":
                piece.save(name + ".bmp", "BMP")
            elif kind == "gif":
                piece.quantize(256).save(name + ".gif", "GIF")
            elif kind == "png":
                piece.save(name + ".png", "PNG")
            elif kind == "webp":
                piece.save(name + ".webp", "WEBP", quality=quality)
            else:
                sys.exit(f"unknown piece format {kind}")


if __name__ == "__main__":
    main()
