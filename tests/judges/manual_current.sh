#!/usr/bin/env bash
# The shipped manual must be the one tools/build-manual.py makes from its
# source and pictures and from the options tilvara-split's --help lists; run
# that script after editing the manual or an option.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
python=/usr/bin/python3
[ -x "$python" ] || { echo "SKIP: /usr/bin/python3 is not installed"; exit 77; }
split=${TILVARA_SPLIT:-$root/build/tilvara-split}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$python" "$root/tools/build-manual.py" --split "$split" "$out"
if ! cmp -s "$out" "$root/setup/dist/tilvara.hlp"; then
  echo "setup/dist/tilvara.hlp is out of date: run tools/build-manual.py --split $split" >&2
  diff <(grep -v 'base64,' "$root/setup/dist/tilvara.hlp") <(grep -v 'base64,' "$out") | head -40 >&2 || true
  exit 1
fi
echo "the manual is current"
