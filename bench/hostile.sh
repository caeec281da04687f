#!/usr/bin/env bash
# Hostile files against tilvara-split: files of a few bytes that claim
# gigapixels, layouts of millions of pieces, lossless cuts of data no piece
# should be cut from, and names and arguments that break printed lines.
# Each row is one run of the whole process (Qt's start included): its time,
# peak memory (GNU time), exit status, the bytes it left in the output
# folder and the first line of its message.
#
# Targets, for every row: refused with a message naming the file and the
# cause in at most 1 s and 100 MB, or handled within 1 GB, writing nothing
# into the output folder when refused. The exit status is 1 when a row
# misses them.
#
# KT_BEFORE names an earlier build of tilvara-split (for example one of the
# main branch): each row is then run with it too and printed above the
# row's new figures ("before" and "now"), without targets. A run is stopped
# after KT_HOSTILE_TIMEOUT seconds (60) and its time shown as ">60000", and
# its memory limited to KT_HOSTILE_MEMORY MiB (6144), so that a program that
# does not refuse cannot take the machine.
# The row "disk-nearly-full" splits the photo into 16 JPEG pieces onto a file
# system with 1 MiB left above the space a split keeps free: a tmpfs of
# 64 MiB (of which a split keeps an eighth, 8 MiB), where this user may
# mount one; elsewhere the row is skipped. Its bytes written are those left
# in its output folder there.
# Usage: bench/hostile.sh   (KT_SPLIT picks the program; KT_HOSTILE_ROWS a
#        space-separated list of row names)
set -euo pipefail
cd "$(dirname "$0")/.."
split=${KT_SPLIT:-build/tilvara-split}
before=${KT_BEFORE:-}
timeout=${KT_HOSTILE_TIMEOUT:-60}
memory=${KT_HOSTILE_MEMORY:-6144}
if [ -z "${KT_SPLIT:-}" ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default -j2 --target tilvara-split >/dev/null
fi
made=$(mktemp -d)
out=$(mktemp -d)
full=$(mktemp -d)
trap 'mountpoint -q "$full" && umount "$full"; rm -rf "$out" "$made" "$full"' EXIT
# The nearly full file system, filled to 1 MiB above its kept space.
if mount -t tmpfs -o size=64m tmpfs "$full" 2>/dev/null; then
  avail=$(df -B1 --output=avail "$full" | tail -n 1)
  fallocate -l $((avail - (8 << 20) - (1 << 20))) "$full/filler"
  mkdir "$full/out"
else
  full=""
fi

# The files, made here (tests/data/hostile holds the three smallest).
/usr/bin/python3 - "$made" <<'PY'
import io, struct, subprocess, sys, zlib
from PIL import Image

made = sys.argv[1]

def write(name, data):
    open(f"{made}/{name}", "wb").write(data)

def cjpeg(pnm, *options):
    return subprocess.run(["cjpeg", *options], input=pnm, capture_output=True, check=True).stdout

def pnm(width, height, grey):
    # A flat picture, row by row.
    row = (b"\x80" if grey else b"\xc8\x1e\x5a") * width
    return b"%s\n%d %d\n255\n" % (b"P5" if grey else b"P6", width, height) + row * height

def segment(code, body):
    return b"\xff" + bytes([code]) + struct.pack(">H", len(body) + 2) + body

# Flat pictures of 32767 x 32767 as cjpeg codes them: arithmetic-coded,
# progressive, grey (206 bytes) and colour 4:4:4.
arith = cjpeg(pnm(32767, 32767, True), "-arithmetic", "-progressive", "-quality", "50")
write("arith-grey.jpg", arith)
write("arith-444.jpg", cjpeg(pnm(32767, 32767, False), "-arithmetic", "-progressive",
                             "-sample", "1x1", "-quality", "50"))
# The grey one with an EXIF block saying orientation 6 (turn a quarter).
tiff = b"II*\x00" + struct.pack("<IH", 8, 1) + struct.pack("<HHII", 0x112, 3, 1, 6) + b"\0" * 4
write("arith-turned.jpg", arith[:2] + segment(0xE1, b"Exif\0\0" + tiff) + arith[2:])

# A 1-bit PNG of 32000 x 32000 whose rows are all zero, deflated.
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
def png(width, height, depth, colour, idat, extra=b""):
    head = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + extra + chunk(b"IDAT", idat) +
            chunk(b"IEND", b""))
deflate = zlib.compressobj(9)
row = b"\0" * (1 + 32000 // 8)
idat = b"".join(deflate.compress(row) for _ in range(32000)) + deflate.flush()
write("bomb-1bit.png", png(32000, 32000, 1, 0, idat))
# A PNG header claiming 100000 x 100000.
write("bomb-100000.png", png(100000, 100000, 8, 2, zlib.compress(b"\0" * 301)))
# A PNG of 8 x 8 whose colour profile inflates to 80 MB, past what libspng
# inflates for a chunk.
small = zlib.compress(b"".join(b"\0" + b"\x80\x80\x80" * 8 for _ in range(8)))
profile = zlib.compress(b"\0" * (80 << 20), 9)
write("profile-bomb.png", png(8, 8, 8, 2, small, chunk(b"iCCP", b"icc\0\0" + profile)))

# A lossless WebP header (RIFF, VP8L chunk, signature, 14-bit sides less
# one, no alpha) and its first data bytes: 34 bytes claiming 16383 x 16383.
side = 16383 - 1
body = b"\x2f" + struct.pack("<I", side | side << 14) + b"\x00" * 9
write("lossless-16383.webp", b"RIFF" + struct.pack("<I", 12 + len(body)) + b"WEBPVP8L" +
      struct.pack("<I", len(body)) + body)

# A photo of 4000 x 3000 (grey noise over a gradient, 4:2:0).
photo = Image.merge("RGB", [Image.effect_noise((4000, 3000), 40 + 20 * i) for i in range(3)])
buffer = io.BytesIO()
photo.save(buffer, "JPEG", quality=85)
write("photo.jpg", buffer.getvalue())
# The grey picture progressive, its last scan repeated to 21,845 scans.
grey = cjpeg(pnm(4000, 3000, True), "-progressive")
end, last = grey.rindex(b"\xff\xd9"), grey.rindex(b"\xff\xda")
write("scans-21845.jpg", grey[:end] + grey[last:end] * (21845 - grey.count(b"\xff\xda")) +
      grey[end:])
# The photo with a colour profile of 255 chunks, 16 MiB in all.
chunks = b"".join(segment(0xE2, b"ICC_PROFILE\0" + bytes([n, 255]) + b"\x55" * 65519)
                  for n in range(1, 256))
write("profile-16mib.jpg", buffer.getvalue()[:2] + chunks + buffer.getvalue()[2:])
# The photo cut short.
write("cut-short.jpg", buffer.getvalue()[: len(buffer.getvalue()) // 2])
# A line cutting file of a million lines.
write("million.tvl", b"".join(b"x%d\r\ny%d\r\n" % (i % 3000, i % 4000) for i in range(500000)))

# Small JPEG pictures made by hand (one 8 x 8 grey block, or two): the
# tables, frame and scan, and the coded data given.
def baseline(width, ac_symbols, data, sampling=0x11, components=1):
    dqt = segment(0xDB, b"\x00" + b"\x01" * 64)
    comps = b"".join(bytes([i + 1, sampling if i == 0 else 0x11, 0]) for i in range(components))
    sof = segment(0xC0, struct.pack(">BHHB", 8, 8, width, components) + comps)
    dht_dc = segment(0xC4, b"\x00" + bytes([1] + [0] * 15) + b"\x00")
    dht_ac = segment(0xC4, b"\x10" + bytes([1, 1] + [0] * 14) + bytes(ac_symbols))
    sos = segment(0xDA, bytes([components]) +
                  b"".join(bytes([i + 1, 0]) for i in range(components)) + b"\x00\x3f\x00")
    return b"\xff\xd8" + dqt + sof + dht_dc + dht_ac + sos + data + b"\xff\xd9"
# The DC code is the one-bit 0 (no change); the AC codes are 0 for the end
# of the block and 10 for size 11. A block: DC 0, an AC coefficient of 2000
# (11111010000), the end: out of the range of 8-bit data (at most 1023).
def bits(text):
    text += "1" * (-len(text) % 8)
    return bytes(int(text[i:i + 8], 2) for i in range(0, len(text), 8))
block = "0" + "10" + "11111010000" + "0"
write("coefficients.jpg", baseline(16, [0x00, 0x0B], bits(block * 2)))
# A 4:2:0-like frame whose second component's sampling is a fraction of the
# first's (3x2 against 2x2).
frac = cjpeg(pnm(48, 32, False), "-sample", "2x2")
sof = frac.index(b"\xff\xc0")
frac = bytearray(frac)
frac[sof + 11] = 0x32
frac[sof + 14] = 0x22
write("fraction.jpg", bytes(frac))
PY
cp "$made/photo.jpg" "$made/line"$'\n'"break.jpg"
cp tests/data/pictures/f.jpg "$made/f.jpg"
printf '0;\n1;\n2;\n' >"$made/scans.txt"
jpegtran -scans "$made/scans.txt" "$made/f.jpg" >"$made/scans.jpg"
python3 -c 'import sys
d = open(sys.argv[1], "rb").read()
last = d.rindex(b"\xff\xda")
open(sys.argv[2], "wb").write(d[:last] + b"\xff\xdb\x00\x43\x01" + b"\x07" * 64 + d[last:])' \
  "$made/scans.jpg" "$made/table-anew.jpg"

# name | arguments (the file last, "@" the folder of the made files)
rows=(
  "arith-32767|@/arith-grey.jpg"
  "arith-444-32767|@/arith-444.jpg"
  "arith-exif-6|@/arith-turned.jpg"
  "png-1bit-32000|@/bomb-1bit.png"
  "webp-lossless-16383|@/lossless-16383.webp"
  "jpeg-21845-scans|@/scans-21845.jpg"
  "piece-1x1|--piece 1x1 @/photo.jpg"
  "tvl-million|--layout lines --lines @/million.tvl @/photo.jpg"
  "lossless-profile-16mib|--lossless --grid 10x10 @/profile-16mib.jpg"
  "lossless-header-32768|--lossless tests/data/hostile/bomb.jpg"
  "lossless-fraction|--lossless @/fraction.jpg"
  "lossless-coefficients|--lossless @/coefficients.jpg"
  "strict-lossless-cut|--strict --lossless @/cut-short.jpg"
  "lossless-table-anew|--lossless @/table-anew.jpg"
  "png-profile-bomb|@/profile-bomb.png"
  "newline-in-name|@/line\$'\\n'break.jpg"
  "empty-argument|'' @/f.jpg"
  "png-100000|@/bomb-100000.png"
  "bmp-rle-32768|tests/data/hostile/bomb-rle.bmp"
  "bmp-rle-1048576|tests/data/hostile/bomb-rle-wide.bmp"
  "disk-nearly-full|--grid 4x4 --quality 100 @/photo.jpg"
)
wanted=" ${KT_HOSTILE_ROWS:-} "

# One run: "milliseconds megabytes exit-status written-bytes message", the
# message being the first line on standard error, or else what was printed
# on standard output, its lines counted (the folder written, one a line).
measure() {
  local program=$1 args=$2 target=${3:-$out} code=0 message figures
  rm -rf "${target:?}"/* "${target:?}"/.[!.]* 2>/dev/null || true
  local -a argv=()
  eval "argv=(${args//@/\"\$made\"})"
  message=$(ulimit -v $((memory * 1024)); /usr/bin/time -o "$made/time" -f '%e %M' \
    timeout "$timeout" "$program" --out "$target" "${argv[@]}" 2>&1 >"$made/printed") || code=$?
  figures=$(tail -n 1 "$made/time")
  [ "$code" -eq 124 ] && message="(stopped after ${timeout} s)"
  if [ -z "$message" ]; then
    message="printed $(wc -l <"$made/printed") line(s): $(tr '\n' '|' <"$made/printed")"
  fi
  # The message through the environment: awk -v would read its backslashes.
  M="${message%%$'\n'*}" awk -v s="${figures% *}" -v k="${figures#* }" -v c="$code" \
    -v w="$(du -sb "$target" | cut -f1)" \
    'BEGIN { printf "%d %.1f %d %d %s\n", s * 1000, k / 1024, c, w, ENVIRON["M"] }'
}

status=0
printf '%-23s %-6s %8s %8s %4s %11s  %s\n' row run "time ms" "peak MB" exit written message
for row in "${rows[@]}"; do
  name=${row%%|*}
  args=${row#*|}
  [ "$wanted" != "  " ] && [[ $wanted != *" $name "* ]] && continue
  target=$out
  if [ "$name" = disk-nearly-full ]; then
    if [ -z "$full" ]; then
      printf '%-23s %-6s  %s\n' "$name" skipped "(cannot mount a tmpfs here)"
      continue
    fi
    target="$full/out"
  fi
  if [ -n "$before" ]; then
    read -r ms mb code written message < <(measure "$before" "$args" "$target")
    printf '%-23s %-6s %8s %8s %4s %11s  %s\n' "$name" before "$ms" "$mb" "$code" "$written" \
      "${message#tilvara-split: }"
  fi
  read -r ms mb code written message < <(measure "$split" "$args" "$target")
  printf '%-23s %-6s %8s %8s %4s %11s  %s\n' "$name" now "$ms" "$mb" "$code" "$written" \
    "${message#tilvara-split: }"
  if [ "$code" -eq 1 ]; then
    if [ "$ms" -gt 1000 ] || awk -v m="$mb" 'BEGIN { exit !(m > 100) }' || [ "$written" -gt 4096 ]; then
      echo "  missed: a refusal within 1 s and 100 MB that writes nothing"
      status=1
    fi
  elif awk -v m="$mb" 'BEGIN { exit !(m > 1024) }' || [ "$code" -eq 124 ]; then
    echo "  missed: handled within 1 GB"
    status=1
  fi
done
exit "$status"
