#!/usr/bin/env bash
# The shipped manual must be the one tools/build-manual.py makes from its
# source and pictures; run that script after editing the manual.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
python=/usr/bin/python3
[ -x "$python" ] || { echo "SKIP: /usr/bin/python3 is not installed"; exit 77; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$python" "$root/tools/build-manual.py" "$out"
if ! cmp -s "$out" "$root/setup/dist/tilvara.hlp"; then
  echo "setup/dist/tilvara.hlp is out of date: run tools/build-manual.py" >&2
  exit 1
fi
echo "the manual is current"
