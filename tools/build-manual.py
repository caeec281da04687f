#!/usr/bin/env python3
"""Builds the shipped manual tilvara.hlp from setup/dist/manual/tilvara.html.

The pictures go into the page as data addresses, so that the manual is one
file: the installer copies tilvara.hlp alone, and F1 shows it with its
pictures wherever it lies.

Usage: tools/build-manual.py [OUTPUT]   (default: setup/dist/tilvara.hlp)
"""
import base64
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = os.path.join(ROOT, "setup", "dist", "manual", "tilvara.html")


def inline(match):
    name = match.group(1)
    with open(os.path.join(os.path.dirname(SOURCE), name), "rb") as f:
        data = base64.b64encode(f.read()).decode("ascii")
    return 'src="data:image/png;base64,%s"' % data


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "setup", "dist", "tilvara.hlp")
    with open(SOURCE, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r'src="manual/([A-Za-z0-9_.-]+\.png)"', inline, text)
    with open(out, "w", encoding="utf-8", newline="") as f:
        f.write(text)


if __name__ == "__main__":
    main()
