#!/usr/bin/python3
"""Draws the bundled sample picture app/sample/sample.jpg (640 x 480): an
evening landscape of gradients and simple shapes, so the demo split has
colour, detail and smooth areas to show. Needs python3-pil.
Usage: tools/make-sample.py [output path]"""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter

W, H = 640, 480
HORIZON = 300


def lerp(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def sky(img):
    top, middle, low = (28, 40, 96), (214, 120, 120), (252, 196, 120)
    draw = ImageDraw.Draw(img)
    for y in range(HORIZON):
        t = y / HORIZON
        colour = lerp(top, middle, t / 0.6) if t < 0.6 else lerp(middle, low, (t - 0.6) / 0.4)
        draw.line([(0, y), (W, y)], fill=colour)


def sun(img):
    glow = Image.new("L", (W, H), 0)
    ImageDraw.Draw(glow).ellipse([380, 150, 520, 290], fill=255)
    glow = glow.filter(ImageFilter.GaussianBlur(28))
    img.paste((255, 224, 160), mask=glow)
    ImageDraw.Draw(img).ellipse([415, 185, 485, 255], fill=(255, 246, 214))


def hills(img):
    draw = ImageDraw.Draw(img)
    layers = [
        (250, 40, 0.011, 0.0, (112, 84, 124)),
        (275, 30, 0.017, 1.3, (78, 66, 104)),
        (300, 22, 0.023, 2.1, (46, 52, 78)),
    ]
    for base, height, freq, phase, colour in layers:
        points = [(0, H)]
        for x in range(0, W + 1, 4):
            y = base - height * (0.6 * math.sin(x * freq + phase) + 0.4 * math.sin(x * freq * 2.7))
            points.append((x, y))
        points.append((W, H))
        draw.polygon(points, fill=colour)


def lake(img):
    draw = ImageDraw.Draw(img)
    for y in range(HORIZON + 20, H):
        t = (y - HORIZON - 20) / (H - HORIZON - 20)
        draw.line([(0, y), (W, y)], fill=lerp((150, 110, 140), (20, 28, 60), t))
    for i in range(14):  # the sun's reflection as broken strokes
        y = HORIZON + 30 + i * 10
        half = 40 - i * 2
        draw.line([(450 - half, y), (450 + half, y)], fill=(255, 220, 170), width=2)


def trees(img):
    draw = ImageDraw.Draw(img)
    for x, size in [(60, 70), (95, 95), (130, 60), (560, 80), (600, 110)]:
        base = HORIZON + 24
        draw.polygon([(x, base - size), (x - size // 3, base), (x + size // 3, base)],
                     fill=(22, 34, 40))
        draw.rectangle([x - 3, base, x + 3, base + 8], fill=(30, 24, 20))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "app", "sample", "sample.jpg")
    img = Image.new("RGB", (W, H))
    sky(img)
    sun(img)
    hills(img)
    lake(img)
    trees(img)
    img.save(out, quality=85, optimize=True)


if __name__ == "__main__":
    main()
