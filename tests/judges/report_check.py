#!/usr/bin/env python3
"""Checks reports of tilvara-split --report (JSON Lines) against the schema
in docs/report.schema.json and, unless --schema-only, against the disk:
every file listed is there with the bytes stated, a piece with the pixel
size stated (read by PIL), the page with none, all in the line's folder.

Usage: report_check.py [--schema-only] [--whole-folder] REPORT...
  REPORT         a report file, or - for standard input
  --whole-folder also: each folder holds no file its line does not list
Prints every fault as REPORT:LINE: ... and exits 1 when there is one."""
import json
import os
import sys

SCHEMA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs",
                      "report.schema.json")


def validator():
    try:
        import jsonschema
    except ImportError:
        sys.exit("report_check.py: python3-jsonschema is not installed "
                 "(scripts/install-deps.sh test installs it)")
    with open(SCHEMA, encoding="utf-8") as f:
        schema = json.load(f)
    cls = jsonschema.validators.validator_for(schema)
    cls.check_schema(schema)
    return cls(schema)


def pixel_size(path):
    from PIL import Image
    with Image.open(path) as im:
        return im.size


def files_under(folder):
    found = set()
    for root, _dirs, names in os.walk(folder):
        found.update(os.path.join(root, name) for name in names)
    return found


def disk_faults(line, whole_folder):
    """What the line states that the disk does not hold."""
    faults = []
    listed = set()
    for entry in line["files"]:
        path = entry["path"]
        if path in listed:
            faults.append(f"{path} is listed twice")
        listed.add(path)
        if not os.path.isfile(path):
            faults.append(f"{path} is not there")
            continue
        if os.path.getsize(path) != entry["bytes"]:
            faults.append(f"{path} holds {os.path.getsize(path)} bytes, not {entry['bytes']}")
        if entry["width"] is None or entry["height"] is None:
            # The page and the files that go with it (a zoom page's .dzi,
            # its viewer) have no size; a piece has both sides.
            if entry["width"] != entry["height"]:
                faults.append(f"{path} has one side and not the other")
            continue
        if path == line["page"]:
            faults.append(f"the page {path} has a pixel size")
            continue
        try:
            size = pixel_size(path)
        except Exception as e:  # noqa: BLE001 - any reader fault is the file's
            faults.append(f"{path} cannot be read as a picture: {e}")
            continue
        if size != (entry["width"], entry["height"]):
            faults.append(f"{path} is {size[0]} x {size[1]} pixels, "
                          f"not {entry['width']} x {entry['height']}")
    if line["page"] is not None and line["page"] not in listed:
        faults.append(f"the page {line['page']} is not among the files")
    if line["folder"] is not None:
        outside = [p for p in listed if os.path.dirname(p) != line["folder"]
                   and not p.startswith(line["folder"] + os.sep)]
        faults.extend(f"{p} is not in the folder {line['folder']}" for p in sorted(outside))
        if whole_folder:
            unlisted = files_under(line["folder"]) - listed
            faults.extend(f"{p} is in the folder but not listed" for p in sorted(unlisted))
    return faults


def check(name, text, schema, on_disk, whole_folder):
    """The faults of one report, each naming the report and the line."""
    faults = []
    if text and not text.endswith("\n"):
        faults.append(f"{name}: the last line does not end with a line feed")
    for number, raw in enumerate(text.splitlines(), 1):
        where = f"{name}:{number}"
        try:
            line = json.loads(raw)
        except ValueError as e:
            faults.append(f"{where}: not JSON: {e}")
            continue
        errors = sorted(schema.iter_errors(line), key=lambda e: list(e.absolute_path))
        for error in errors:
            at = "/".join(str(p) for p in error.absolute_path) or "(the line)"
            faults.append(f"{where}: {at}: {error.message}")
        if not errors and on_disk:
            faults.extend(f"{where}: {fault}" for fault in disk_faults(line, whole_folder))
    return faults


def main(argv):
    on_disk = "--schema-only" not in argv
    whole_folder = "--whole-folder" in argv
    reports = [a for a in argv if a not in ("--schema-only", "--whole-folder")]
    if not reports:
        sys.exit(__doc__)
    schema = validator()
    faults = []
    for name in reports:
        if name == "-":
            text = sys.stdin.read()
        else:
            with open(name, encoding="utf-8") as f:
                text = f.read()
        faults.extend(check(name, text, schema, on_disk, whole_folder))
    for fault in faults:
        print(f"FAIL: {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
