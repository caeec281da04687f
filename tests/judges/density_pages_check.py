#!/usr/bin/python3
"""Compares each screenshot that density_pages_browser.cjs took, in CSS
pixels, with the picture scaled to the page's CSS size: the mean difference
per channel must be at most 3.

Usage: density_pages_check.py SHOTS CASES.json PICTURE
"""
import json
import os
import sys

from PIL import Image, ImageChops, ImageStat


def main():
    shots, cases_file, picture = sys.argv[1:4]
    with open(cases_file, encoding="utf-8") as f:
        cases = json.load(f)
    original = Image.open(picture).convert("RGB")
    worst = 0.0
    for case in cases:
        want = original.resize((case["width"], case["height"]), Image.LANCZOS)
        for dsf in (1, 2, 3):
            name = f"{case['name']}-dsf{dsf}.png"
            shot = Image.open(os.path.join(shots, name)).convert("RGB")
            if shot.size != want.size:
                shot = shot.resize(want.size, Image.LANCZOS)
            diff = sum(ImageStat.Stat(ImageChops.difference(shot, want)).mean) / 3
            worst = max(worst, diff)
            if diff > 3:
                sys.exit(f"FAIL: {name} differs from the picture by {diff:.2f} per channel")
            print(f"ok: {name}: mean difference {diff:.2f} per channel")
    print(f"ok: every page at every density within {worst:.2f} of the picture")


if __name__ == "__main__":
    main()
