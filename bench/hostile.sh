#!/usr/bin/env bash
# Time and peak memory of tilvara-split refusing files of a few bytes that
# claim a gigapixel (tests/data/hostile: a 60-byte run-length BMP of
# 32768 x 32768 and of 1048576 x 1024, a 623-byte JPEG header of
# 32768 x 32768), and made here: a progressive JPEG of 4000 x 3000 in 21,845
# scans, refused for its scans. Targets: under 100 ms and under 50 MB each,
# for the whole process (Qt's start included). Best of several runs; the
# exit status is 1 when a target is missed or a file is not refused.
# Then, measured once and without targets, files of few bytes and many
# pixels, which their bytes cannot bound and the picture budget does:
# flat arithmetic-coded JPEG pictures of 32767 x 32767 as cjpeg writes them
# (grey progressive, 206 bytes; colour 4:4:4 progressive, 367 bytes) and a
# lossless WebP header claiming 16383 x 16383 (34 bytes; cwebp -lossless
# -z 0 writes a flat picture of that size in 38).
# Usage: bench/hostile.sh [runs]   (5 unless given; KT_SPLIT picks the program)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
split=${KT_SPLIT:-build/tilvara-split}
if [ -z "${KT_SPLIT:-}" ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default -j2 --target tilvara-split >/dev/null
fi
out=$(mktemp -d)

# A flat grey or colour picture as PNM on stdout: flat WIDTH HEIGHT grey|colour
flat() {
  python3 -c 'import sys
w, h, grey = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3] == "grey"
sys.stdout.buffer.write(b"%s\n%d %d\n255\n" % (b"P5" if grey else b"P6", w, h))
row = (b"\x80" if grey else b"\xc8\x1e\x5a") * w
for _ in range(h): sys.stdout.buffer.write(row)' "$@"
}
# JPEG data with the last scan repeated until they hold SCANS: scans IN OUT SCANS
scans() {
  python3 -c 'import sys
d = open(sys.argv[1], "rb").read()
end, last = d.rindex(b"\xff\xd9"), d.rindex(b"\xff\xda")
extra = int(sys.argv[3]) - d.count(b"\xff\xda")
open(sys.argv[2], "wb").write(d[:end] + d[last:end] * extra + d[end:])' "$@"
}
made=$(mktemp -d)
trap 'rm -rf "$out" "$made"' EXIT
flat 4000 3000 grey | cjpeg -progressive >"$made/p.jpg"
scans "$made/p.jpg" "$made/scans-21845.jpg" 21845
# Flat pictures of 32767 x 32767 as cjpeg codes them (some 20 s).
flat 32767 32767 grey | cjpeg -arithmetic -progressive -quality 50 >"$made/arith-32767.jpg"
flat 32767 32767 colour | cjpeg -arithmetic -progressive -sample 1x1 -quality 50 \
  >"$made/arith-444-32767.jpg"
# A lossless WebP header (RIFF, VP8L chunk, signature, 14-bit sides less
# one, no alpha) and its first data bytes.
python3 -c 'import struct, sys
side = 16383 - 1
body = b"\x2f" + struct.pack("<I", side | side << 14) + b"\x00" * 9
open(sys.argv[1], "wb").write(b"RIFF" + struct.pack("<I", 12 + len(body)) + b"WEBPVP8L" +
                              struct.pack("<I", len(body)) + body)' "$made/lossless-16383.webp"

# One run of the split of a file: "milliseconds megabytes exit-status message".
measure() {
  local figures code=0 message
  # GNU time: elapsed seconds and the peak resident set in KiB.
  message=$(/usr/bin/time -o "$made/time" -f '%e %M' "$split" --quiet --out "$out" "$1" 2>&1 \
    >/dev/null) || code=$?
  figures=$(tail -n 1 "$made/time")
  awk -v s="${figures% *}" -v k="${figures#* }" -v c="$code" -v m="${message%%$'\n'*}" \
    'BEGIN { printf "%d %.1f %d %s\n", s * 1000, k / 1024, c, m }'
}

status=0
printf '%-28s %7s %8s %4s  %s\n' file "time ms" "peak MB" exit message
for file in tests/data/hostile/bomb-rle.bmp tests/data/hostile/bomb-rle-wide.bmp \
  tests/data/hostile/bomb.jpg "$made/scans-21845.jpg"; do
  best_ms=""
  best_mb=""
  code=0
  message=""
  for _ in $(seq "$runs"); do
    read -r ms mb code message < <(measure "$file")
    if [ -z "$best_ms" ] || [ "$ms" -lt "$best_ms" ]; then best_ms=$ms; fi
    if [ -z "$best_mb" ] || awk -v a="$mb" -v b="$best_mb" 'BEGIN { exit !(a < b) }'; then
      best_mb=$mb
    fi
  done
  printf '%-28s %7s %8s %4s  %s\n' "$(basename "$file")" "$best_ms" "$best_mb" "$code" "${message#tilvara-split: }"
  if [ "$code" -ne 1 ] || [ "$best_ms" -ge 100 ] || awk -v m="$best_mb" 'BEGIN { exit !(m >= 50) }'; then
    status=1
  fi
  if [ -n "$(ls -A "$out")" ]; then
    echo "  wrote into the output folder: $(ls -A "$out")"
    status=1
  fi
done
for file in "$made/arith-32767.jpg" "$made/arith-444-32767.jpg" "$made/lossless-16383.webp"; do
  read -r ms mb code message < <(measure "$file")
  printf '%-28s %7s %8s %4s  %s\n' "$(basename "$file"), $(stat -c %s "$file") B" "$ms" "$mb" \
    "$code" "${message#tilvara-split: }"
  rm -rf "${out:?}"/*
done
exit "$status"
