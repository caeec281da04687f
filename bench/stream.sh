#!/usr/bin/env bash
# Pictures too large to hold, and the picture of every day: times
# tilvara-split against libvips and the one-thread decode + encode bound,
# pieces of JPEG quality 75:
#   ours    tilvara-split --piece WxH --remainder --format jpeg --quality 75
#   vips    vips dzsave --depth one --tile-size N --overlap 0 (the same tiles)
#   bound   djpeg | cjpeg -quality 75, one thread, the picture streamed through
# Every case runs on all cores and on two (taskset), the commands of a round
# in turn; each figure is the median wall time in seconds and peak resident
# memory in MB (/usr/bin/time -v). The cases, each a word of KT_STREAM_CASES:
#   photo        the 8000 x 6000 camera photo (48 MP) itself: 100 pieces of
#                800 x 600 (dzsave makes square tiles only, so vips has none
#                there), and 80 of 800 x 800 against vips; the bound here is
#                bench/run.sh's, djpeg to a PPM file and then cjpeg of it
#   jpeg         the photo mirrored out to 20000 x 15000 (300 MP) and
#                32000 x 32000 (1 GP), JPEG quality 90
#   orientation  the 300 MP picture stored turned (15000 x 20000) with EXIF
#                orientation 6, shown 20000 x 15000; vips loads it with
#                [autorotate], its turn timed with the rest; the bound codes
#                the picture as stored, without a turn
#   formats      the 300 MP picture as PNG (compression 1), WebP (16000 wide
#                at most, as high as cwebp can code: see below), GIF (vips
#                gifsave) and 24-bit BMP; vips where it reads the format; the
#                bound: for PNG vips's own read into one JPEG, else one thread
#                (dwebp | cjpeg, cjpeg of the GIF or BMP)
#   small        10,000 pieces of 80 x 60 of the photo
#   start        tilvara-split --help against djpeg -version, 50 starts each
#                (KT_STREAM_STARTS), and against an earlier build (KT_BEFORE)
# The big pictures are made once each, outside the timing, mostly by libvips,
# which streams, and deleted after their case. Installs what it needs.
#
# Usage: bench/stream.sh [runs]        (3 unless given)
#   KT_BENCH_PHOTO=file   the source photo (see bench/common.sh)
#   KT_STREAM_CASES="photo jpeg ..."  only these cases, for a quick try
#                         (default: all, "photo jpeg orientation formats small
#                         start")
#   KT_STREAM_SIZES="WxH:N ..."  the JPEG pictures and their tile size, only to
#                         try the script quickly (default "20000x15000:2000
#                         32000x32000:3200"); the first is the one the
#                         orientation and formats cases start from
#   KT_STREAM_TIMEOUT=s   the longest a run may take (default 180): one that
#                         takes longer is stopped and shown as "hung"
#   TMPDIR=folder         where the pictures and tiles are written (the BMP
#                         alone takes 900 MB)
#   KT_BEFORE=build|file  an earlier build of tilvara-split (its build folder
#                         or the program): the start case times it too, in the
#                         same rounds, and prints ours/before
#   KT_STREAM_STARTS=n    the starts of each program in the start case (50)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/common.sh
source bench/common.sh
runs=${1:-3}
limit=${KT_STREAM_TIMEOUT:-180}
sizes=${KT_STREAM_SIZES:-"20000x15000:2000 32000x32000:3200"}
all_cases="photo jpeg orientation formats small start"
cases=${KT_STREAM_CASES:-$all_cases}
for c in $cases; do
  if [[ " $all_cases " != *" $c "* ]]; then
    echo "Unknown case \"$c\" in KT_STREAM_CASES; the cases: $all_cases" >&2
    exit 1
  fi
done
wants() { [[ " $cases " == *" $1 "* ]]; }
before=${KT_BEFORE:-}
if [ -n "$before" ] && [ -d "$before" ]; then before=$before/tilvara-split; fi
if [ -n "$before" ] && [ ! -x "$before" ]; then
  echo "KT_BEFORE: $before is no program" >&2
  exit 1
fi

work=$(mktemp -d -t kt-stream-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
photo=$work/photo.jpg
out=$work/out

kt_split_bench_setup "$photo"
kt_need_packages libvips-tools util-linux webp libimage-exiftool-perl
# shellcheck disable=SC2054  # "0,1" is one argument of taskset
two_cores=(taskset -c 0,1)
if [ "$(nproc)" -lt 2 ]; then two_cores=(); fi
photo_w=$(vipsheader -f width "$photo") photo_h=$(vipsheader -f height "$photo")

echo "Source photo: $KT_PHOTO"
echo "$(nproc) cores; runs per figure: $runs; work folder on $(stat -f -c %T "$work")" \
  "($(df -Ph "$work" | awk 'NR == 2 {print $4}') free); cases: $cases"
echo "Load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo

# measure COMMAND...: "seconds MB" of one run; "hung -" when it runs past the
# time allowed (it is then stopped), "failed -" when it fails, its messages
# shown, so that the other cases still run.
measure() {
  local start=$SECONDS
  if kt_measure 1 "$out" timeout -k 10 "$limit" "$@"; then return 0; fi
  if [ $((SECONDS - start)) -ge "$limit" ]; then echo "hung -"; else echo "failed -"; fi
}
# ran_well FIGURES...: true unless the last of them hung or failed, so that a
# command that hangs is not waited for again in the same case.
ran_well() { [ $# -eq 0 ] || [[ ${!#} != hung* && ${!#} != failed* ]]; }
# The median over the rounds of "seconds MB" lines; "- -" for none, the word
# of a round that hung or failed.
median_of() {
  if [ $# -eq 0 ]; then
    echo "- -"
    return
  fi
  local f
  for f in "$@"; do
    if ! ran_well "$f"; then
      echo "$f"
      return
    fi
  done
  local seconds mb
  seconds=$(printf '%s\n' "$@" | awk '{print $1}' | kt_median)
  mb=$(printf '%s\n' "$@" | awk '{print $2}' | kt_median)
  echo "$seconds $mb"
}
# pieces W H PW PH: "PWxPH (count)", the pieces a picture of W x H makes.
pieces() {
  local columns=$((($1 + $3 - 1) / $3)) lines=$((($2 + $4 - 1) / $4))
  echo "$3x$4 ($((columns * lines)))"
}
# Free room of the work folder in MB.
room() { df -Pk "$work" | awk 'NR == 2 {printf "%d\n", $4 / 1024}'; }

rows=()
# row KEY LABEL PIECES CORES OURS VIPS BOUND: figures as "seconds MB".
row() {
  rows+=("$1|$2|$3|$4|$5|$6|$7|$(kt_load)")
  echo "  $2, $3 on $4: ours $5, vips $6, bound $7" >&2
}

# run_case KEY LABEL PIECES: the commands of the arrays ours, vips and bound
# (vips or bound empty where there is none) in turn, on all cores and on two;
# the bound is one thread, so it is not pinned.
ours=() vips=() bound=()
run_case() {
  local cores i
  for cores in all two; do
    local pin=() o=() v=() b=()
    [ "$cores" = two ] && pin=("${two_cores[@]}")
    for ((i = 0; i < runs; i++)); do
      if ran_well "${o[@]}"; then o+=("$(measure "${pin[@]}" "${ours[@]}")"); fi
      if [ ${#vips[@]} -gt 0 ] && ran_well "${v[@]}"; then
        v+=("$(measure "${pin[@]}" "${vips[@]}")")
      fi
      if [ ${#bound[@]} -gt 0 ] && ran_well "${b[@]}"; then b+=("$(measure "${bound[@]}")"); fi
    done
    row "$1" "$2" "$3" "$cores" "$(median_of "${o[@]}")" "$(median_of "${v[@]}")" \
      "$(median_of "${b[@]}")"
  done
}
# set_ours PICTURE PW PH and set_vips PICTURE N: the commands of a case.
set_ours() {
  ours=("$KT_SPLIT" --piece "$2x$3" --remainder --format jpeg --quality 75 --out "$out" "$1")
}
set_vips() {
  vips=(vips dzsave "$1" "$out/tiles" --depth one --tile-size "$2" --overlap 0
    --suffix '.jpg[Q=75]')
}
# set_bound PICTURE: djpeg | cjpeg of a JPEG picture.
set_bound() {
  # shellcheck disable=SC2016  # the inner shell expands its own arguments
  bound=(sh -c 'djpeg "$2" | cjpeg -quality 75 -baseline -outfile "$1/whole.jpg"' sh "$out" "$1")
}

# The picture the orientation and formats cases start from: the first of the
# sizes, made when first needed and deleted after the last case that uses it.
base_entry=${sizes%% *}
base_size=${base_entry%%:*} base_tile=${base_entry#*:}
base_w=${base_size%x*} base_h=${base_size#*x}
base=$work/big-$base_size.jpg
make_base() {
  [ -f "$base" ] || kt_make_big "$photo" "$base" "$base_w" "$base_h"
}
base_users=(jpeg orientation formats)
# base_done CASE: deletes the base picture unless a later case needs it.
base_done() {
  local later=0 c
  for c in "${base_users[@]}"; do
    if [ "$later" = 1 ] && wants "$c"; then return 0; fi
    [ "$c" = "$1" ] && later=1
  done
  rm -f "$base"
}

echo "Timing (this takes a while)..." >&2

if wants photo; then
  set_ours "$photo" 800 600
  vips=()
  # shellcheck disable=SC2016  # the inner shell expands its own arguments
  bound=(sh -c 'djpeg -outfile "$1/whole.ppm" "$2" &&
    cjpeg -quality 75 -baseline -outfile "$1/whole.jpg" "$1/whole.ppm"' sh "$out" "$photo")
  run_case photo "JPEG ${photo_w}x$photo_h" "$(pieces "$photo_w" "$photo_h" 800 600)"
  set_ours "$photo" 800 800
  set_vips "$photo" 800
  run_case photo-square "JPEG ${photo_w}x$photo_h" "$(pieces "$photo_w" "$photo_h" 800 800)"
fi

if wants jpeg; then
  for entry in $sizes; do
    size=${entry%%:*} tile=${entry#*:}
    w=${size%x*} h=${size#*x}
    if [ "$size" = "$base_size" ]; then
      make_base
      big=$base
    else
      big=$work/big-$size.jpg
      kt_make_big "$photo" "$big" "$w" "$h"
    fi
    set_ours "$big" "$tile" "$tile"
    set_vips "$big" "$tile"
    set_bound "$big"
    run_case "jpeg-$size" "JPEG $size" "$(pieces "$w" "$h" "$tile" "$tile")"
    [ "$big" = "$base" ] || rm -f "$big"
  done
  base_done jpeg
fi

if wants orientation; then
  make_base
  # Stored a quarter turn to the left; orientation 6 turns it back to the right.
  turned=$work/turned-${base_h}x$base_w.jpg
  vips rot "$base" "${turned}[Q=90]" d270
  exiftool -q -q -n -Orientation=6 -overwrite_original "$turned"
  set_ours "$turned" "$base_tile" "$base_tile"
  set_vips "${turned}[autorotate]" "$base_tile"
  set_bound "$turned"
  run_case orientation "JPEG ${base_size} o6" "$(pieces "$base_w" "$base_h" "$base_tile" "$base_tile")"
  rm -f "$turned"
  base_done orientation
fi

# make_webp OUT W H: the largest picture of width W and height H at most that
# cwebp can code: a lossy WebP's first partition (each macroblock's modes)
# holds at most 512 KiB, which a camera photo of some 230 MP outgrows, so
# the height comes down 1000 pixels at a time until it fits. Prints the
# height made.
make_webp() {
  local webp=$1 w=$2 h=$3 ppm=$work/webp-source.ppm
  while [ "$h" -gt 0 ]; do
    vips embed "$photo" "$ppm" 0 0 "$w" "$h" --extend mirror
    if cwebp -quiet -q 90 -m 2 -segments 1 -partition_limit 100 -mt "$ppm" -o "$webp" 2>/dev/null; then
      rm -f "$ppm"
      echo "$h"
      return 0
    fi
    h=$((h - 1000))
  done
  rm -f "$ppm"
  return 1
}

if wants formats; then
  make_base
  tile=$base_tile

  png=$work/big-$base_size.png
  vips copy "$base" "${png}[compression=1]"
  set_ours "$png" "$tile" "$tile"
  set_vips "$png" "$tile"
  bound=(vips copy "$png" "$out/whole.jpg[Q=75]")
  run_case png "PNG $base_size" "$(pieces "$base_w" "$base_h" "$tile" "$tile")"
  rm -f "$png"

  webp=$work/big.webp
  webp_w=$((base_w < 16000 ? base_w : 16000)) webp_h=$((base_h < 16000 ? base_h : 16000))
  if webp_h=$(make_webp "$webp" "$webp_w" "$webp_h"); then
    set_ours "$webp" "$tile" "$tile"
    set_vips "$webp" "$tile"
    # shellcheck disable=SC2016  # the inner shell expands its own arguments
    bound=(sh -c 'dwebp -quiet -ppm -o - "$2" | cjpeg -quality 75 -baseline -outfile "$1/whole.jpg"'
      sh "$out" "$webp")
    run_case webp "WebP ${webp_w}x$webp_h" "$(pieces "$webp_w" "$webp_h" "$tile" "$tile")"
  else
    echo "  WebP left out: cwebp codes no picture ${webp_w} wide" >&2
  fi
  rm -f "$webp"

  gif=$work/big-$base_size.gif
  vips gifsave "$base" "$gif"
  set_ours "$gif" "$tile" "$tile"
  set_vips "$gif" "$tile"
  bound=(cjpeg -quality 75 -baseline -outfile "$out/whole.jpg" "$gif")
  run_case gif "GIF $base_size" "$(pieces "$base_w" "$base_h" "$tile" "$tile")"
  rm -f "$gif"

  # djpeg -bmp writes the rows bottom up, as BMP files mostly are, holding
  # the picture while it does (900 MB at 300 MP), outside the timing.
  bmp=$work/big-$base_size.bmp
  bmp_mb=$((base_w * base_h * 3 / 1000000 + 1))
  if [ "$(room)" -gt $((bmp_mb + 1024)) ]; then
    djpeg -bmp -outfile "$bmp" "$base"
    set_ours "$bmp" "$tile" "$tile"
    # libvips reads BMP through ImageMagick only, whose policy may refuse a
    # picture this large (Debian's: 16 KP a side).
    vips=()
    if vipsheader "$bmp" >/dev/null 2>&1; then
      set_vips "$bmp" "$tile"
    else
      echo "  vips does not read the BMP: $(vipsheader "$bmp" 2>&1 | head -n 1)" >&2
    fi
    bound=(cjpeg -quality 75 -baseline -outfile "$out/whole.jpg" "$bmp")
    run_case bmp "BMP $base_size" "$(pieces "$base_w" "$base_h" "$tile" "$tile")"
    rm -f "$bmp"
  else
    echo "  BMP left out: the work folder has $(room) MB free, the BMP takes $bmp_mb MB" >&2
  fi
  base_done formats
fi

# Many small pieces: 10,000 of 80 x 60 of the photo itself.
small=()
if wants small; then
  for cores in all two; do
    pin=()
    [ "$cores" = two ] && pin=("${two_cores[@]}")
    figures=()
    for ((i = 0; i < runs; i++)); do
      ran_well "${figures[@]}" || break
      figures+=("$(measure "${pin[@]}" "$KT_SPLIT" --piece 80x60 --format jpeg --quality 75 \
        --out "$out" "$photo")")
    done
    small+=("$cores: $(median_of "${figures[@]}")")
  done
fi

# Start time: the median and the mean of 50 starts each, taking turns, in
# ms. The clock is bash's own, so that no process started to read it falls
# inside the time.
starts=${KT_STREAM_STARTS:-50}
start_ms=()
if wants start; then
  ours_us=() djpeg_us=() before_us=()
  for ((i = 0; i <= starts; i++)); do
    t0=${EPOCHREALTIME/[.,]/}
    "$KT_SPLIT" --help >/dev/null
    t1=${EPOCHREALTIME/[.,]/}
    djpeg -version >/dev/null 2>&1
    t2=${EPOCHREALTIME/[.,]/}
    if [ -n "$before" ]; then "$before" --help >/dev/null; fi
    t3=${EPOCHREALTIME/[.,]/}
    # The first round only warms the page cache.
    if [ "$i" -gt 0 ]; then
      ours_us+=($((t1 - t0)))
      djpeg_us+=($((t2 - t1)))
      before_us+=($((t3 - t2)))
    fi
  done
  # "median mean" of the times in us.
  start_figures() {
    local median
    median=$(printf '%s\n' "$@" | kt_median)
    printf '%s %s\n' "$median" "$(printf '%s\n' "$@" | awk '{s += $1} END {print s / NR}')"
  }
  start_ms=("$(start_figures "${ours_us[@]}")" "$(start_figures "${djpeg_us[@]}")")
  if [ -n "$before" ]; then start_ms+=("$(start_figures "${before_us[@]}")"); fi
fi

echo
fmt="%-19s %-15s %-4s | %7s %6s | %7s %6s | %7s %6s | %9s %8s %7s | %s\n"
# shellcheck disable=SC2059  # the format is ours
printf "$fmt" case pieces cores "ours s" MB "vips s" MB "bound s" MB "ours/vips" "ours/bnd" \
  "MB/vips" load
for r in "${rows[@]}"; do
  IFS='|' read -r _ label count cores o v b load <<<"$r"
  awk -v label="$label" -v count="$count" -v cores="$cores" -v o="$o" -v v="$v" -v b="$b" \
    -v load="$load" -v fmt="$fmt" '
    function num(x) { return x ~ /^[0-9.]+$/ }
    function ratio(x, y) { return (!num(x) || !num(y) || y + 0 == 0) ? "-" : sprintf("%.2f", x / y) }
    BEGIN {
      split(o, of, " "); split(v, vf, " "); split(b, bf, " ")
      printf fmt, label, count, cores, of[1], of[2], vf[1], vf[2], bf[1], bf[2],
        ratio(of[1], vf[1]), ratio(of[1], bf[1]), ratio(of[2], vf[2]), load
    }'
done
if [ ${#small[@]} -gt 0 ]; then
  echo
  echo "10,000 pieces of 80 x 60 of the photo (seconds MB): ${small[*]}"
fi
if [ ${#start_ms[@]} -gt 0 ]; then
  echo
  awk -v o="${start_ms[0]}" -v d="${start_ms[1]}" -v b="${start_ms[2]:-}" -v n="$starts" \
    -v before="$before" 'BEGIN {
    split(o, of, " "); split(d, df, " "); split(b, bf, " ")
    printf "Start (median, mean of %d): tilvara-split --help %.2f, %.2f ms; djpeg -version %.2f, %.2f ms; ours/djpeg %.2f x\n",
      n, of[1] / 1000, of[2] / 1000, df[1] / 1000, df[2] / 1000, of[1] / df[1]
    if (b != "") {
      printf "  before (%s) --help %.2f, %.2f ms; ours/before %.2f (median), %.2f (mean)\n",
        before, bf[1] / 1000, bf[2] / 1000, of[1] / bf[1], of[2] / bf[2]
      # The start time when the issue was filed, before streaming.
      printf "Target start <= 0.5 x before (mean %.2f): %s\n", of[2] / bf[2],
        of[2] / bf[2] <= 0.5 ? "met" : "NOT MET"
    }
  }'
fi
cat <<'EOF'

ours: tilvara-split --piece WxH --remainder --format jpeg --quality 75 (the pieces column)
vips: vips dzsave --depth one --tile-size N --overlap 0 --suffix .jpg[Q=75], the same tiles;
      o6 (EXIF orientation 6): the loader's [autorotate], the turn timed with the rest;
      BMP: through ImageMagick, or none when its policy refuses the picture
bound: djpeg | cjpeg -quality 75 -baseline of the whole picture, one thread (o6: as
       stored, not turned); 8000x6000: djpeg to a PPM file, then cjpeg of it (as
       bench/run.sh); PNG: vips copy of the PNG into one JPEG at quality 75; WebP:
       dwebp | cjpeg; GIF and BMP: cjpeg of the file
load: one-minute load average when the row was done
EOF
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

# The targets, each checked on all cores and on two; a run that hung or
# failed meets none.
echo
printf '%s\n' "${rows[@]}" | awk -F'|' -v last="jpeg-${sizes##* }" '
  function num(x) { return x ~ /^[0-9.]+$/ }
  function ratio(x, y) { return (num(x) && num(y) && y + 0 > 0) ? sprintf("%.2f", x / y) : "-" }
  # True when the figure (or ratio) is there and at most the cap.
  function within(x, cap) { return num(x) && x + 0 <= cap }
  function verdict(ok) { return ok ? "met" : "NOT MET" }
  {
    split($5, o, " "); split($6, v, " "); split($7, b, " ")
    k = $1 SUBSEP $4
    label[$1] = $2; os[k] = o[1]; om[k] = o[2]; vs[k] = v[1]; vm[k] = v[2]; bs[k] = b[1]
  }
  END {
    sub(/:.*/, "", last)
    split("all two", cores, " ")
    for (i = 1; i <= 2; i++) {
      c = cores[i]
      # The time before streaming, 0.4 to 0.56 x this bound, was on all cores.
      if ((k = "photo" SUBSEP c) in os) {
        br = ratio(os[k], bs[k])
        printf "Target %s, 800x600 pieces, %s cores: ours MB %s <= 64: %s; ours s / bound %s",
          label["photo"], c, om[k], verdict(within(om[k], 64)), br
        if (c == "all") printf ", no worse than before (<= 0.56): %s", verdict(within(br, 0.56))
        printf "\n"
      }
      if ((k = last SUBSEP c) in os) {
        mr = ratio(om[k], vm[k]); vr = ratio(os[k], vs[k]); br = ratio(os[k], bs[k])
        printf "Target %s, %s cores: ours MB %s <= 350 and <= 0.5 x vips (%s): %s; s <= 0.8 x vips (%s): %s; s <= 1.0 x bound (%s): %s\n",
          label[last], c, om[k], mr, verdict(within(om[k], 350) && within(mr, 0.5)), vr,
          verdict(within(vr, 0.8)), br, verdict(within(br, 1.0))
      }
      line = ""
      split("png webp gif bmp", formats, " ")
      for (f = 1; f <= 4; f++)
        if ((k = formats[f] SUBSEP c) in os)
          line = line sprintf("%s%s: %s MB, %s", line == "" ? "" : "; ", label[formats[f]],
            num(om[k]) ? om[k] : os[k], verdict(within(om[k], 1024)))
      if (line != "") printf "Target ours MB <= 1024 for each format, %s cores: %s\n", c, line
    }
  }'
