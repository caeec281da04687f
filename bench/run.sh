#!/usr/bin/env bash
# Times tilvara-split against its peers on an 8000 x 6000 camera photo, side
# by side: libjpeg-turbo's own tools doing the least the same output needs
# (the bound), Pillow (bench/pil_split.py) and ImageMagick's convert -crop.
# PNG and WebP pieces (quality 75) also give the total size of the pieces of
# each; for WebP the bound is cwebp -q 75 (one thread) over the same tiles,
# cut beforehand as PPM files.
# Every figure is the median of several runs: wall time in seconds and peak
# resident memory in MB (from /usr/bin/time -v). Installs what it needs.
#
# Usage: bench/run.sh [runs]          (3 unless given)
#   KT_BENCH_PHOTO=file   the source photo (else the largest camera photo of
#                         the installed wallpaper packages)
#   KT_BENCH_IM_GIF=0     leaves out ImageMagick's GIF case (a minute a run)
#   KT_BENCH_SIZE=WxH     a smaller picture, only to try the script quickly
#   TMPDIR=folder         where the pictures and pieces are written; the
#                         file system matters, as every piece is a file
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/common.sh
source bench/common.sh
runs=${1:-3}
im_gif=${KT_BENCH_IM_GIF:-1}

work=$(mktemp -d -t kt-run-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
jpeg=$work/photo.jpg
bmp=$work/photo.bmp
out=$work/out

kt_split_bench_setup "$jpeg"
kt_need_packages webp
/usr/bin/convert "$jpeg" -type TrueColor "BMP3:$bmp"
load_start=$(cut -d' ' -f1-3 /proc/loadavg)
read -r width height < <(/usr/bin/identify -format '%w %h\n' "$jpeg")

echo "Source photo: $KT_PHOTO"
echo "Pictures: ${width}x$height, JPEG quality 90" \
  "($(stat -c %s "$jpeg") bytes) and 24-bit BMP ($(stat -c %s "$bmp") bytes)"
echo "Work folder on: $(stat -f -c %T "$work"); $(nproc) cores; runs per figure: $runs"
echo "Load average at the start: $load_start"
echo

measure() { kt_measure "$runs" "$out" "$@"; }
note() { echo "  $*" >&2; }
# "800x600 (100)": the piece size and how many pieces it makes.
pieces() {
  local w=${1%x*} h=${1#*x}
  printf '%s (%d)' "$1" $((((width + w - 1) / w) * ((height + h - 1) / h)))
}

# Each row: label, then "seconds MB" for ours, the bound, Pillow and
# ImageMagick ("- -" where there is none), then the load at its end.
rows=()
add_row() {
  rows+=("$1|$2|$3|$4|$5|$(kt_load)")
  note "$1: ours $2, bound $3, Pillow $4, ImageMagick $5 (s MB)"
}

ours() { measure "$KT_SPLIT" --layout equal --piece "$2" --format "$3" --quality 75 --out "$out" "$1"; }
pil() { measure /usr/bin/python3 bench/pil_split.py "$1" "$out" "$2" "$3" 75; }

echo "Timing (this takes several minutes)..." >&2
for piece in 800x600 80x60; do
  o=$(ours "$jpeg" "$piece" jpeg)
  if [ "$piece" = 800x600 ]; then
    # shellcheck disable=SC2016  # the inner shell expands its own arguments
    jpeg_bound=$(measure sh -c 'djpeg -outfile "$1/whole.ppm" "$2" &&
      cjpeg -quality 75 -baseline -outfile "$1/whole.jpg" "$1/whole.ppm"' sh "$out" "$jpeg")
  fi
  p=$(pil "$jpeg" "$piece" jpeg)
  i=$(measure /usr/bin/convert "$jpeg" -crop "$piece" -quality 75 +repage "$out/p_%d.jpg")
  add_row "JPEG $(pieces "$piece")" "$o" "$jpeg_bound" "$p" "$i"
done
first_row_ours=${rows[0]#*|}
first_row_ours=${first_row_ours%%|*}

o=$(ours "$jpeg" 800x600 bmp)
b=$(measure djpeg -bmp -outfile "$out/whole.bmp" "$jpeg")
p=$(pil "$jpeg" 800x600 bmp)
i=$(measure /usr/bin/convert "$jpeg" -crop 800x600 +repage "$out/p_%d.bmp")
add_row "BMP $(pieces 800x600)" "$o" "$b" "$p" "$i"

o=$(ours "$jpeg" 800x600 gif)
b=$(measure djpeg -gif -outfile "$out/whole.gif" "$jpeg")
p=$(pil "$jpeg" 800x600 gif)
i="- -"
if [ "$im_gif" != 0 ]; then
  i=$(measure /usr/bin/convert "$jpeg" -crop 800x600 +repage "$out/p_%d.gif")
fi
add_row "GIF $(pieces 800x600)" "$o" "$b" "$p" "$i"

# The total bytes of the pieces one more run writes (pages aside).
total_size() {
  local ext=$1
  shift
  rm -rf "$out" && mkdir -p "$out"
  "$@" >/dev/null 2>&1
  find "$out" -type f -name "*.$ext" -printf '%s\n' | awk '{s += $1} END {print s + 0}'
}
sizes=()
add_sizes() {
  sizes+=("$1|$2|$3|$4|$5")
  note "$1 sizes: ours $2, Pillow $3, ImageMagick $4, cwebp $5 (bytes)"
}

o=$(ours "$jpeg" 800x600 png)
p=$(pil "$jpeg" 800x600 png)
i=$(measure /usr/bin/convert "$jpeg" -crop 800x600 +repage "$out/p_%d.png")
add_row "PNG $(pieces 800x600)" "$o" "- -" "$p" "$i"
png_row=${rows[-1]}
add_sizes "PNG $(pieces 800x600)" \
  "$(total_size png "$KT_SPLIT" --piece 800x600 --format png --out "$out" "$jpeg")" \
  "$(total_size png /usr/bin/python3 bench/pil_split.py "$jpeg" "$out" 800x600 png)" \
  "$(total_size png /usr/bin/convert "$jpeg" -crop 800x600 +repage "$out/p_%d.png")" "-"

# cwebp's tiles: the same 800 x 600 cuts of the decoded photo, made once.
tiles=$work/tiles
mkdir -p "$tiles"
/usr/bin/convert "$jpeg" -crop 800x600 +repage "$tiles/t_%03d.ppm"
# shellcheck disable=SC2016  # the inner shell expands its own arguments
cwebp_all=(sh -c 'for t in "$1"/t_*.ppm; do
  cwebp -quiet -q 75 "$t" -o "$2/$(basename "$t" .ppm).webp" || exit 1; done' sh "$tiles" "$out")
o=$(ours "$jpeg" 800x600 webp)
b=$(measure "${cwebp_all[@]}")
p=$(pil "$jpeg" 800x600 webp)
i=$(measure /usr/bin/convert "$jpeg" -crop 800x600 -quality 75 +repage "$out/p_%d.webp")
add_row "WebP q75 $(pieces 800x600)" "$o" "$b" "$p" "$i"
webp_row=${rows[-1]}
add_sizes "WebP q75 $(pieces 800x600)" \
  "$(total_size webp "$KT_SPLIT" --piece 800x600 --format webp --quality 75 --out "$out" "$jpeg")" \
  "$(total_size webp /usr/bin/python3 bench/pil_split.py "$jpeg" "$out" 800x600 webp 75)" \
  "$(total_size webp /usr/bin/convert "$jpeg" -crop 800x600 -quality 75 +repage "$out/p_%d.webp")" \
  "$(total_size webp "${cwebp_all[@]}")"

o=$(ours "$bmp" 800x600 jpeg)
b=$(measure cjpeg -quality 75 -baseline -outfile "$out/whole.jpg" "$bmp")
p=$(pil "$bmp" 800x600 jpeg)
i=$(measure /usr/bin/convert "$bmp" -crop 800x600 -quality 75 +repage "$out/p_%d.jpg")
add_row "BMP in, JPEG $(pieces 800x600)" "$o" "$b" "$p" "$i"

# The table: times, peak memory, our time over each of the others, load.
fmt='%-26s %7s %7s %7s %7s | %6s %6s %6s %6s | %6s %6s %6s | %5s\n'
printf '%-26s %-31s | %-27s | %-20s |\n' "" "time (s, median of $runs)" "peak memory (MB)" "ours / other"
# shellcheck disable=SC2059
printf "$fmt" case ours bound PIL IM ours bound PIL IM bound PIL IM load
for row in "${rows[@]}"; do
  IFS='|' read -r label o b p i load <<<"$row"
  awk -v label="$label" -v o="$o" -v b="$b" -v p="$p" -v i="$i" -v load="$load" -v fmt="$fmt" '
    function field(pair, n,   f) { split(pair, f, " "); return f[n] }
    function ratio(x, y) { return (x == "-" || y == "-" || y + 0 == 0) ? "-" : sprintf("%.2f", x / y) }
    BEGIN {
      printf fmt, label, field(o, 1), field(b, 1), field(p, 1), field(i, 1),
        field(o, 2), field(b, 2), field(p, 2), field(i, 2),
        ratio(field(o, 1), field(b, 1)), ratio(field(o, 1), field(p, 1)),
        ratio(field(o, 1), field(i, 1)), load
    }'
done
echo
printf '%-26s %11s %11s %11s %11s | %6s %6s %6s\n' "total size of the pieces" ours PIL IM cwebp \
  PIL IM cwebp
for row in "${sizes[@]}"; do
  IFS='|' read -r label o p i c <<<"$row"
  awk -v label="$label" -v o="$o" -v p="$p" -v i="$i" -v c="$c" 'BEGIN {
    r = "%-26s %11s %11s %11s %11s | %6s %6s %6s\n"
    printf r, label, o, p, i, c, (p > 0 ? sprintf("%.3f", o / p) : "-"),
      (i > 0 ? sprintf("%.3f", o / i) : "-"), (c > 0 ? sprintf("%.3f", o / c) : "-") }'
done
cat <<'EOF'

bound: JPEG rows: djpeg of the whole picture to a PPM file plus cjpeg -quality 75
         -baseline of that file, the whole picture once (no pieces, the same for
         both rows); BMP: djpeg -bmp of the whole picture to one file; GIF: djpeg
         -gif (its own quantizer, whole picture), a reference rather than a bound;
         BMP in: cjpeg -quality 75 -baseline of the BMP, whole picture once;
         WebP: cwebp -q 75 (one thread) over the 100 tiles as PPM files, one
         process each (the tiles are cut before timing).
sizes: bytes of the pieces (ours: .png or .webp files, page aside); ours over
         each other's.
PIL: bench/pil_split.py (Pillow, GIF through quantize(256)); IM: /usr/bin/convert
         -crop WxH [-quality 75] +repage, Debian's default resource policy.
load: one-minute load average when the row was done.
EOF
echo "Load average at the start: $load_start; at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v o="${first_row_ours%% *}" -v b="${jpeg_bound%% *}" 'BEGIN {
  r = o / b
  printf "Target ours <= 1.3 x bound for JPEG pieces of 800x600: %.2f, %s\n", r, (r <= 1.3 ? "met" : "NOT MET") }'
# PNG: at most 0.5 x Pillow's and ImageMagick's time, size at most 1.1 x
# Pillow's; WebP: at most 0.6 x cwebp's time, size within 2% of cwebp's.
row_field() { local IFS='|' f; read -r -a f <<<"$1"; echo "${f[$2]%% *}"; }
IFS='|' read -r _ png_o png_p _ _ <<<"${sizes[0]}"
IFS='|' read -r _ webp_o _ _ webp_c <<<"${sizes[1]}"
awk -v o="$(row_field "$png_row" 1)" -v p="$(row_field "$png_row" 3)" \
  -v i="$(row_field "$png_row" 4)" -v so="$png_o" -v sp="$png_p" 'BEGIN {
  a = o / p; b = o / i; s = so / sp
  printf "Target PNG time <= 0.5 x Pillow: %.2f, %s; <= 0.5 x ImageMagick: %.2f, %s; size <= 1.1 x Pillow: %.3f, %s\n",
    a, (a <= 0.5 ? "met" : "NOT MET"), b, (b <= 0.5 ? "met" : "NOT MET"), s, (s <= 1.1 ? "met" : "NOT MET") }'
awk -v o="$(row_field "$webp_row" 1)" -v c="$(row_field "$webp_row" 2)" \
  -v so="$webp_o" -v sc="$webp_c" 'BEGIN {
  a = o / c; s = so / sc; d = (s > 1 ? s - 1 : 1 - s)
  printf "Target WebP time <= 0.6 x cwebp: %.2f, %s; size within 2%% of cwebp: %.3f, %s\n",
    a, (a <= 0.6 ? "met" : "NOT MET"), s, (d <= 0.02 ? "met" : "NOT MET") }'

# Lossless JPEG pieces: a table of their own, from their own script.
echo
bash bench/lossless.sh "$runs"

# Several pictures at once: a table of its own, from its own script.
echo
bash bench/batch.sh "$runs"

# Pictures too large to hold: a table of its own, from its own script.
echo
bash bench/stream.sh "$runs"

# Deep-zoom pyramids against vips dzsave: a table of its own.
echo
bash bench/zoom.sh "$runs"

# GIF pieces with LZW against Pillow: a table of its own.
echo
bash bench/gif.sh "$runs"

# PNG pieces against vips dzsave, zlib's and libdeflate's: a table of its own.
echo
bash bench/png.sh "$runs"

# Pieces for several densities: a table of its own.
echo
bash bench/density.sh "$runs"

# AVIF pieces against avifenc over the same tiles: a table of its own.
echo
bash bench/avif.sh "$runs"
