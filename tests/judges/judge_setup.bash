# Sourced by the judge scripts (not a judge itself: judges end in .sh).

# Installs Debian packages when running as root; false when it cannot.
install_missing() {
  [ "$(id -u)" -eq 0 ] || return 1
  apt-get update -qq >/dev/null 2>&1 || true
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@" >/dev/null 2>&1
}

# Skip the judge (exit status 77) unless headless Chromium can be had.
need_chromium() {
  command -v chromium >/dev/null 2>&1 && return 0
  install_missing chromium fonts-dejavu-core && return 0
  echo "SKIP: chromium is not installed and cannot be installed here"
  exit 77
}

# Skip the judge (exit status 77) unless Debian's python3 has PIL.
need_pil() {
  /usr/bin/python3 -c 'import PIL' 2>/dev/null && return 0
  install_missing python3-pil && return 0
  echo "SKIP: python3-pil is not installed and cannot be installed here"
  exit 77
}

# Skip the judge (exit status 77) unless Debian's python3 has jsonschema,
# which report_check.py needs.
need_jsonschema() {
  /usr/bin/python3 -c 'import jsonschema' 2>/dev/null && return 0
  install_missing python3-jsonschema && return 0
  echo "SKIP: python3-jsonschema is not installed and cannot be installed here"
  exit 77
}

# check_report REPORT...: each report of tilvara-split --report holds to
# docs/report.schema.json and lists the files of its pictures' folders,
# every one there with its bytes and pixel size; fails the judge if not.
check_report() {
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/report_check.py" --whole-folder "$@" || exit 1
}

# Fail the judge unless TILVARA_SPLIT names the tool it runs.
need_tilvara_split() {
  [ -x "${TILVARA_SPLIT:-}" ] && return 0
  echo "TILVARA_SPLIT does not name tilvara-split" >&2
  exit 1
}

# shoot_page PAGE PNG WIDTH,HEIGHT PROFILE: headless Chromium's screenshot
# of the page in a window of that size, at device scale 1 and in sRGB, with
# its own profile folder; fails the judge when no screenshot is made.
shoot_page() {
  timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-background-networking \
    --no-first-run --hide-scrollbars --force-device-scale-factor=1 --force-color-profile=srgb \
    --user-data-dir="$4" --window-size="$3" --screenshot="$2" \
    "file://$1" >/dev/null 2>&1 || true
  [ -s "$2" ] || { echo "FAIL: chromium made no screenshot of $(basename "$1")"; exit 1; }
}

# need_npm_package NAME VERSION: node and npm, and the npm package of that
# version installed in KT_JUDGE_CACHE (else a folder of the judge's own
# under $work); sets `npm_package` to its folder. Skips the judge (exit
# status 77) when any cannot be had.
need_npm_package() {
  if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    if ! install_missing nodejs npm; then
      echo "SKIP: node and npm are not installed and cannot be installed here"
      exit 77
    fi
  fi
  local cache=${KT_JUDGE_CACHE:-$work/cache}
  # Each package in a folder of its own: npm removes from a folder what its
  # own list does not name, so two packages in one would take turns. Judges
  # that run at once wait for each other's installation.
  local folder="$cache/$1@$2"
  npm_package="$folder/node_modules/$1"
  mkdir -p "$folder"
  # A project of its own, so that npm installs here and not in a folder
  # above that holds packages.
  [ -f "$folder/package.json" ] || echo '{"private": true}' >"$folder/package.json"
  if ! (
    flock 9
    if [ ! -f "$npm_package/package.json" ] ||
       ! grep -q "\"version\": \"$2\"" "$npm_package/package.json"; then
      cd "$folder" && timeout 300 npm install --no-save --no-audit --no-fund --loglevel=error \
        "$1@$2" >"$work/npm.log" 2>&1
    fi
  ) 9>"$folder.lock"; then
    echo "SKIP: $1 could not be installed from npm:"
    tail -5 "$work/npm.log"
    exit 77
  fi
}

# free_port: a TCP port on 127.0.0.1 that the system has just handed out
# (another program may take it before it is used).
free_port() {
  /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# make_work_folder: sets `work` to a new temporary folder, removed when the
# judge ends, and stops the server that serve_folder started then too.
make_work_folder() {
  work=$(mktemp -d)
  server=
  trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
}

# serve_folder FOLDER: Python's static HTTP server of FOLDER on 127.0.0.1,
# in the background; sets `port` and `server` (its process, stopped when
# the judge ends if make_work_folder made its folder) and returns once it
# answers.
serve_folder() {
  port=$(free_port)
  /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$1" >/dev/null 2>&1 &
  server=$!
  for _ in $(seq 50); do
    /usr/bin/python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" \
      2>/dev/null && return 0
    sleep 0.1
  done
}
