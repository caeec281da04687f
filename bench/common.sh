# shellcheck shell=bash
# Helpers shared by the benchmark scripts; source it, do not run it.

# Installs the Debian packages of the list that are missing (as root, or
# through sudo when it is there).
kt_need_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "Missing Debian packages: ${missing[*]} (install them as root)" >&2
      return 1
    fi
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}" >&2
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

# Prints the largest JPEG of the installed wallpaper packages that a camera
# made (it names a camera model in its Exif data); nothing when there is none.
kt_pick_photo() {
  local candidates=() path
  mapfile -t candidates < <(find /usr/share/backgrounds /usr/share/wallpapers \
    /usr/share/images/desktop-base -type f \( -iname '*.jpg' -o -iname '*.jpeg' \) \
    -printf '%s %p\n' 2>/dev/null | sort -rn | cut -d' ' -f2-)
  for path in "${candidates[@]}"; do
    if [ -n "$(/usr/bin/identify -format '%[EXIF:Model]' "$path" 2>/dev/null)" ]; then
      echo "$path"
      return 0
    fi
  done
}

# kt_make_photo SOURCE OUT.jpg [WxH]: the source scaled to exactly WxH
# (8000 x 6000 unless given) and saved as a JPEG of quality 90. ImageMagick is
# called by its full path, whatever else is called convert on PATH.
kt_make_photo() {
  /usr/bin/convert "$1" -resize "${3:-8000x6000}!" -quality 90 "$2"
}

# kt_make_big PHOTO OUT.jpg WIDTH HEIGHT: a picture of WIDTH x HEIGHT, larger
# than any photo, made by libvips from PHOTO mirrored over it (so that it holds
# a photo's detail everywhere) and saved as a JPEG of quality 90, without ever
# holding it whole.
kt_make_big() {
  vips embed "$1" "${2}[Q=90]" 0 0 "$3" "$4" --extend mirror
}

# Median of the numbers on standard input, one a line.
kt_median() {
  sort -n | awk '{a[NR] = $1} END {if (NR) print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'
}

# kt_median_figures "SECONDS MB"...: the median of each of the two figures
# of kt_measure's answers, as one answer.
kt_median_figures() {
  local seconds mb
  seconds=$(printf '%s\n' "$@" | awk '{print $1}' | kt_median)
  mb=$(printf '%s\n' "$@" | awk '{print $2}' | kt_median)
  echo "$seconds $mb"
}

# kt_measure RUNS FOLDER COMMAND...: runs the command RUNS times, each time in
# an emptied FOLDER and after a sync, so that files written by the previous
# run are not flushed during this one. Prints the median wall time in seconds
# and the median peak resident memory in MB (from /usr/bin/time -v; for a
# shell command line, the largest of its processes). The command's standard
# output is dropped; when it fails, its messages are shown and this fails.
kt_measure() {
  local runs=$1 folder=$2
  shift 2
  local log=$folder.time errors=$folder.err times=() peaks=() i start end
  for ((i = 0; i < runs; i++)); do
    rm -rf "$folder"
    mkdir -p "$folder"
    sync
    start=$(date +%s%N)
    if ! /usr/bin/time -v -o "$log" "$@" >/dev/null 2>"$errors"; then
      echo "Failed: $*" >&2
      cat "$errors" >&2
      return 1
    fi
    end=$(date +%s%N)
    times+=("$(((end - start) / 1000))")
    peaks+=("$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")")
  done
  rm -rf "$folder" "$log" "$errors"
  local us kb
  us=$(printf '%s\n' "${times[@]}" | kt_median)
  kb=$(printf '%s\n' "${peaks[@]}" | kt_median)
  awk -v us="$us" -v kb="$kb" 'BEGIN {printf "%.3f %.0f\n", us / 1e6, kb / 1024}'
}

# kt_split_bench_setup JPEG: installs what the split benchmarks need, builds
# tilvara-split (optimised, in build/) and makes JPEG, an 8000 x 6000
# quality 90 picture from a camera photo of a wallpaper package (installing
# mate-backgrounds when none is there). KT_BENCH_PHOTO=file picks the photo;
# KT_BENCH_SIZE=WxH makes a smaller picture for a quick try of the script.
# Sets KT_SPLIT (the program) and KT_PHOTO (the photo used).
# shellcheck disable=SC2034  # both are read by the calling script
kt_split_bench_setup() {
  kt_need_packages imagemagick libjpeg-turbo-progs python3-pil time
  KT_PHOTO=${KT_BENCH_PHOTO:-$(kt_pick_photo)}
  if [ -z "$KT_PHOTO" ]; then
    kt_need_packages mate-backgrounds
    KT_PHOTO=$(kt_pick_photo)
  fi
  if [ -z "$KT_PHOTO" ]; then
    echo "No camera photo in the wallpaper packages; give one with KT_BENCH_PHOTO=file" >&2
    return 1
  fi
  scripts/install-deps.sh build
  cmake --preset default >/dev/null
  cmake --build --preset default -j2 --target tilvara-split >/dev/null
  KT_SPLIT=$PWD/build/tilvara-split
  kt_make_photo "$KT_PHOTO" "$1" "${KT_BENCH_SIZE:-8000x6000}"
}

# The one-minute load average, for the record of how busy the machine was.
kt_load() { cut -d' ' -f1 /proc/loadavg; }
