#!/usr/bin/env bash
# Pictures too large to hold: times tilvara-split against libvips and the
# one-thread decode + encode bound on the 8000 x 6000 camera photo mirrored
# out to 20000 x 15000 (300 MP) and 32000 x 32000 (1 GP), JPEG quality 90,
# cut into tiles of one size with JPEG quality 75:
#   ours    tilvara-split --piece NxN --remainder
#   vips    vips dzsave --depth one --tile-size N --overlap 0 (the same tiles)
#   bound   djpeg | cjpeg -quality 75, one thread, the picture streamed through
# and the 300 MP picture as PNG (vips copies it; the bound is then vips's own
# PNG read into a JPEG). Every case runs on all cores and on two (taskset),
# the commands of a round in turn; each figure is the median wall time in
# seconds and peak resident memory in MB (/usr/bin/time -v). Also 10,000
# pieces of 80 x 60 of the 48 MP photo, on all cores and on two. The big
# pictures are made by libvips, which streams, so making them holds little.
# Installs what it needs.
#
# Usage: bench/stream.sh [runs]        (3 unless given)
#   KT_BENCH_PHOTO=file   the source photo (see bench/common.sh)
#   KT_STREAM_SIZES="WxH:N ..."  the pictures and their tile size, only to try
#                         the script quickly (default "20000x15000:2000
#                         32000x32000:3200")
#   TMPDIR=folder         where the pictures and tiles are written
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/common.sh
source bench/common.sh
runs=${1:-3}
sizes=${KT_STREAM_SIZES:-"20000x15000:2000 32000x32000:3200"}

work=$(mktemp -d -t kt-stream-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
photo=$work/photo.jpg
out=$work/out

kt_split_bench_setup "$photo"
kt_need_packages libvips-tools util-linux
# shellcheck disable=SC2054  # "0,1" is one argument of taskset
two_cores=(taskset -c 0,1)
if [ "$(nproc)" -lt 2 ]; then two_cores=(); fi

echo "Source photo: $KT_PHOTO"
echo "$(nproc) cores; runs per figure: $runs; work folder on $(stat -f -c %T "$work")"
echo "Load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo

measure() { kt_measure 1 "$out" "$@"; }
# The median over the rounds of "seconds MB" lines.
median_of() {
  local seconds mb
  seconds=$(printf '%s\n' "$@" | awk '{print $1}' | kt_median)
  mb=$(printf '%s\n' "$@" | awk '{print $2}' | kt_median)
  echo "$seconds $mb"
}

rows=()
# row LABEL CORES OURS VIPS BOUND: figures as "seconds MB".
row() { rows+=("$1|$2|$3|$4|$5|$(kt_load)"); echo "  $1 on $2: ours $3, vips $4, bound $5" >&2; }

# case LABEL PICTURE TILE BOUND-COMMAND...: ours, vips and the bound in turn,
# on all cores and on two.
run_case() {
  local label=$1 picture=$2 tile=$3
  shift 3
  local cores ours=() vips=() bound=() i
  for cores in all two; do
    local pin=()
    [ "$cores" = two ] && pin=("${two_cores[@]}")
    ours=() vips=() bound=()
    for ((i = 0; i < runs; i++)); do
      ours+=("$(measure "${pin[@]}" "$KT_SPLIT" --piece "${tile}x$tile" --remainder \
        --format jpeg --quality 75 --out "$out" "$picture")")
      vips+=("$(measure "${pin[@]}" vips dzsave "$picture" "$out/tiles" --depth one \
        --tile-size "$tile" --overlap 0 --suffix '.jpg[Q=75]')")
      bound+=("$(measure "$@")")
    done
    row "$label" "$cores" "$(median_of "${ours[@]}")" "$(median_of "${vips[@]}")" \
      "$(median_of "${bound[@]}")"
  done
}

echo "Timing (this takes several minutes)..." >&2
for entry in $sizes; do
  size=${entry%%:*} tile=${entry#*:}
  big=$work/big-$size.jpg
  vips embed "$photo" "$big[Q=90]" 0 0 "${size%x*}" "${size#*x}" --extend mirror
  # shellcheck disable=SC2016  # the inner shell expands its own arguments
  run_case "JPEG $size" "$big" "$tile" sh -c 'djpeg "$2" | cjpeg -quality 75 -baseline \
    -outfile "$1/whole.jpg"' sh "$out" "$big"
  if [ "$size" = "${sizes%%:*}" ]; then
    png=$work/big-$size.png
    vips copy "$big" "$png[compression=1]"
    run_case "PNG $size" "$png" "$tile" vips copy "$png" "$out/whole.jpg[Q=75]"
  fi
  rm -f "$big"
done

# Many small pieces: 10,000 of 80 x 60 of the photo itself.
small=()
for cores in all two; do
  pin=()
  [ "$cores" = two ] && pin=("${two_cores[@]}")
  figures=()
  for ((i = 0; i < runs; i++)); do
    figures+=("$(measure "${pin[@]}" "$KT_SPLIT" --piece 80x60 --format jpeg --quality 75 \
      --out "$out" "$photo")")
  done
  small+=("$cores: $(median_of "${figures[@]}")")
done

echo
fmt="%-18s %-5s | %7s %7s | %7s %7s | %7s %7s | %9s %9s %9s | %s\n"
# shellcheck disable=SC2059  # the format is ours
printf "$fmt" case cores "ours s" MB "vips s" MB "bound s" MB "ours/vips" "ours/bnd" "MB/vips" load
for r in "${rows[@]}"; do
  IFS='|' read -r label cores o v b load <<<"$r"
  read -r os om <<<"$o"
  read -r vs vm <<<"$v"
  read -r bs bm <<<"$b"
  # shellcheck disable=SC2059
  printf "$fmt" "$label" "$cores" "$os" "$om" "$vs" "$vm" "$bs" "$bm" \
    "$(awk -v a="$os" -v b="$vs" 'BEGIN {printf "%.2f", a / b}')" \
    "$(awk -v a="$os" -v b="$bs" 'BEGIN {printf "%.2f", a / b}')" \
    "$(awk -v a="$om" -v b="$vm" 'BEGIN {printf "%.2f", a / b}')" "$load"
done
echo
echo "10,000 pieces of 80 x 60 of the photo (seconds MB): ${small[*]}"
cat <<'EOF'

ours: tilvara-split --piece NxN --remainder --format jpeg --quality 75 (N the tile size)
vips: vips dzsave --depth one --tile-size N --overlap 0 --suffix .jpg[Q=75], the same tiles
bound: djpeg | cjpeg -quality 75 -baseline of the whole picture, one thread; for PNG,
       vips copy of the PNG into one JPEG at quality 75
Targets: 1 GP JPEG: ours MB <= 0.5 x vips (<= 350 MB), ours s <= 0.8 x vips and <= 1.0 x bound;
300 MP PNG: ours MB <= 1000, read as it is split
EOF
