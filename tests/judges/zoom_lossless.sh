#!/usr/bin/env bash
# The zoom page's lossless full-resolution level (tilvara-split --page zoom
# --lossless) judged by libjpeg-turbo's jpegtran: for 4:2:0, 4:2:2, 4:4:4
# and greyscale pictures whose last column and row of tiles are smaller
# than the rest (and whose last blocks are partial), every tile of the
# largest level is the bytes of jpegtran -crop WxH+X+Y -copy none of its
# area, and every level below it holds the tiles of the compressed pyramid.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=tests/judges/judge_setup.bash
source "$here/judge_setup.bash"
need_tilvara_split
for tool in cjpeg jpegtran; do
  if ! command -v "$tool" >/dev/null 2>&1 && ! install_missing libjpeg-turbo-progs; then
    echo "SKIP: $tool (libjpeg-turbo-progs) is not installed and cannot be installed here"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Noise, so that a tile matches one place of the picture only.
/usr/bin/python3 - 310 203 "$work/noise.ppm" <<'PY'
import random, sys
w, h, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
random.seed(28)
open(path, "wb").write(b"P6\n%d %d\n255\n" % (w, h) + random.randbytes(w * h * 3))
PY
width=310 height=203

split() {
  if ! "$TILVARA_SPLIT" --page zoom --quiet --quality 80 "$@" >/dev/null 2>"$work/split.err"; then
    if grep -q "needs the viewer's file" "$work/split.err"; then
      echo "SKIP: this build has no OpenSeadragon: $(cat "$work/split.err")"
      exit 77
    fi
    echo "FAIL: tilvara-split $*: $(cat "$work/split.err")"
    exit 1
  fi
}

failed=0
checked=0
# name, cjpeg sampling options, tile size
while IFS='|' read -r name options tile; do
  picture=$work/$name.jpg
  # shellcheck disable=SC2086  # the options are several words
  cjpeg -quality 90 $options -outfile "$picture" "$work/noise.ppm"
  split --lossless --tile "$tile" --overlap 0 --out "$work/lossless" "$picture"
  split --tile "$tile" --overlap 0 --out "$work/compressed" "$picture"
  pyramid=$work/lossless/$name/${name}_files
  again=$work/compressed/$name/${name}_files
  top=$(find "$pyramid" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort -n | tail -1)
  for tile_file in "$pyramid/$top"/*.jpg; do
    cell=$(basename "$tile_file" .jpg)
    x=$((${cell%_*} * tile)) y=$((${cell#*_} * tile))
    w=$((width - x < tile ? width - x : tile)) h=$((height - y < tile ? height - y : tile))
    if ! jpegtran -crop "${w}x$h+$x+$y" -copy none "$picture" | cmp -s - "$tile_file"; then
      echo "FAIL: $name: $top/$cell.jpg is not jpegtran -crop ${w}x$h+$x+$y -copy none"
      failed=1
    fi
    checked=$((checked + 1))
  done
  # The levels below are those of the compressed pyramid, file for file.
  if ! diff -r -q -x "$top" "$pyramid" "$again" >"$work/diff.txt"; then
    echo "FAIL: $name: the smaller levels differ from the compressed pyramid's:"
    cat "$work/diff.txt"
    failed=1
  fi
  if [ "$(find "$pyramid/$top" -type f -printf '%f\n' | sort)" != \
       "$(find "$again/$top" -type f -printf '%f\n' | sort)" ]; then
    echo "FAIL: $name: the largest level holds other tiles than the compressed pyramid's"
    failed=1
  fi
  rm -rf "$work/lossless" "$work/compressed"
done <<'CASES'
s420|-sample 2x2|64
s422|-sample 2x1|48
s444|-sample 1x1|40
grey|-grayscale|56
CASES
[ "$failed" -eq 0 ] || exit 1
echo "OK: $checked full-resolution tiles, each jpegtran's crop of its area"
