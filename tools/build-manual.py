#!/usr/bin/env python3
"""Builds the shipped manual tilvara.hlp from setup/dist/manual/tilvara.html.

The pictures go into the page as data addresses, so that the manual is one
file: the installer copies tilvara.hlp alone, and F1 shows it with its
pictures wherever it lies. The options of tilvara-split are filled in
between the source's "options" comments from the tool's own --help, which
its option table writes, so that the manual lists every option as the tool
takes it.

Usage: tools/build-manual.py [--split TILVARA_SPLIT] [OUTPUT]
       (defaults: build/tilvara-split, setup/dist/tilvara.hlp)
"""
import base64
import html
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = os.path.join(ROOT, "setup", "dist", "manual", "tilvara.html")
OPTIONS = re.compile(r"(<!-- options:[^>]*-->\n).*?(<!-- /options -->)", re.S)


def inline(match):
    name = match.group(1)
    with open(os.path.join(os.path.dirname(SOURCE), name), "rb") as f:
        data = base64.b64encode(f.read()).decode("ascii")
    return 'src="data:image/png;base64,%s"' % data


# The column where --help starts an option's description, after the two
# blanks before the option; a longer option is followed by two blanks.
DESCRIPTION_COLUMN = 15


def option_rows(help_text):
    """The options of --help as (option, description) pairs: an option's
    line starts with two blanks and "--", the lines under it with more."""
    rows = []
    for line in help_text.splitlines():
        if line.startswith("  --"):
            head = line[2:]
            if len(head) <= DESCRIPTION_COLUMN or head[DESCRIPTION_COLUMN - 1] == " ":
                option, meaning = head[:DESCRIPTION_COLUMN], head[DESCRIPTION_COLUMN:]
            else:
                option, _, meaning = head.partition("  ")
            rows.append([option.strip(), meaning.strip()])
        elif rows and line.startswith("   ") and line.strip():
            rows[-1][1] += " " + line.strip()
        elif rows and not line.strip():
            break
    return rows


def options_html(program):
    text = subprocess.run([program, "--help"], check=True, capture_output=True,
                          text=True).stdout
    usage = text.split("\n\n", 1)[0]
    lines = ["<pre>%s</pre>" % html.escape(usage, quote=False),
             '<table border="1" cellspacing="0">',
             "<tr><th>Option</th><th>Meaning</th></tr>"]
    for option, meaning in option_rows(text):
        lines.append("<tr><td><code>%s</code></td><td>%s</td></tr>"
                     % (html.escape(option, quote=False), html.escape(meaning, quote=False)))
    lines.append("</table>")
    return "\n".join(lines) + "\n"


def main():
    args = sys.argv[1:]
    program = os.path.join(ROOT, "build", "tilvara-split")
    if len(args) >= 2 and args[0] == "--split":
        program = args[1]
        args = args[2:]
    out = args[0] if args else os.path.join(ROOT, "setup", "dist", "tilvara.hlp")
    if not os.access(program, os.X_OK):
        sys.exit("build-manual.py: %s is not there: build tilvara-split first, or name it "
                 "with --split" % program)
    with open(SOURCE, encoding="utf-8") as f:
        text = f.read()
    if OPTIONS.search(text) is None:
        sys.exit("build-manual.py: %s has no <!-- options: --> ... <!-- /options --> block" % SOURCE)
    options = options_html(program)
    text = OPTIONS.sub(lambda m: m.group(1) + options + m.group(2), text)
    text = re.sub(r'src="manual/([A-Za-z0-9_.-]+\.png)"', inline, text)
    with open(out, "w", encoding="utf-8", newline="") as f:
        f.write(text)


if __name__ == "__main__":
    main()
