#!/usr/bin/env bash
# The recipe of docs/scale-out.md run as written: GNU parallel splits a tree
# of 20 pictures over three machines, each a login to an SSH server that the
# judge starts on 127.0.0.1 with its own host key, authorized keys and
# configuration. Every machine has a key, a home and so a work folder of its
# own, so the pictures really go there and the results come back. The
# gathered report must hold to the schema and list every file in out/ with
# its bytes and pixel size, 20 pictures, none missing; the files must be
# those that tilvara-split --jobs makes of the same pictures on this machine
# alone. Prints the pictures, machines and seconds of both runs. Skipped
# (77) when this machine cannot run an SSH server.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
machines=3
slots=2

# shellcheck source=tests/judges/judge_setup.bash
source "$here/judge_setup.bash"
need_tilvara_split
need_pil
need_jsonschema
for tool in parallel rsync jq ssh ssh-keygen; do
  command -v "$tool" >/dev/null 2>&1 && continue
  install_missing parallel rsync jq openssh-client && continue
  echo "SKIP: $tool is not installed and cannot be installed here"
  exit 77
done
# The server is not installed here: on a machine with systemd its package
# starts the system's SSH service, which scripts/install-deps.sh stops again.
sshd=/usr/sbin/sshd
if [ ! -x "$sshd" ]; then
  echo "SKIP: openssh-server is not installed (scripts/install-deps.sh test installs it)"
  exit 77
fi

work=$(mktemp -d)
sshd_pid=
cleanup() {
  if [ -n "$sshd_pid" ]; then
    kill "$sshd_pid" 2>/dev/null || true
    wait "$sshd_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

user=$(id -un)
ssh_dir=$work/ssh
mkdir -m 700 "$ssh_dir"
ssh-keygen -q -t ed25519 -N '' -f "$ssh_dir/host_key"
# sshd run by root keeps its unprivileged part in this empty folder, which
# the system makes at boot where the package's service runs; it stays, as
# another server may be using it by now.
if [ "$(id -u)" -eq 0 ] && [ ! -d /run/sshd ]; then mkdir -m 755 /run/sshd; fi

# The machines: a key each, whose forced login runs the command in the
# machine's own home with the tool under test as tilvara-split, and with
# the sanitizers' settings of this run (sshd passes no environment on).
mkdir "$work/bin"
ln -s "$TILVARA_SPLIT" "$work/bin/tilvara-split"
: >"$ssh_dir/authorized_keys"
for m in $(seq "$machines"); do
  home=$work/machine$m
  mkdir "$home"
  ssh-keygen -q -t ed25519 -N '' -f "$ssh_dir/key$m"
  {
    echo '#!/bin/bash'
    printf 'export HOME=%q PATH=%q\n' "$home" "$work/bin:$PATH"
    for var in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS QT_QPA_PLATFORM; do
      if [ -n "${!var:-}" ]; then printf 'export %s=%q\n' "$var" "${!var}"; fi
    done
    cat <<'LOGIN'
cd "$HOME" || exit 1
exec /bin/bash -c "${SSH_ORIGINAL_COMMAND:-}"
LOGIN
  } >"$home/login"
  chmod 755 "$home/login"
  printf 'command="%s",restrict %s\n' "$home/login" "$(cat "$ssh_dir/key$m.pub")" \
    >>"$ssh_dir/authorized_keys"
done

# A free port (free_port), taken again by sshd a moment later; tried anew
# if another program took it in between.
start_sshd() {
  cat >"$ssh_dir/sshd_config" <<EOF
ListenAddress 127.0.0.1:$port
HostKey $ssh_dir/host_key
PidFile none
AuthorizedKeysFile $ssh_dir/authorized_keys
AllowUsers $user
StrictModes no
UsePAM no
PasswordAuthentication no
KbdInteractiveAuthentication no
PubkeyAuthentication yes
PermitRootLogin prohibit-password
MaxStartups 100
MaxSessions 100
LogLevel ERROR
EOF
  cat >"$ssh_dir/config" <<EOF
Host *
  HostName 127.0.0.1
  Port $port
  User $user
  BatchMode yes
  IdentitiesOnly yes
  StrictHostKeyChecking yes
  UserKnownHostsFile $ssh_dir/known_hosts
  LogLevel ERROR
EOF
  for m in $(seq "$machines"); do
    printf 'Host machine%s\n  IdentityFile %s\n' "$m" "$ssh_dir/key$m" >>"$ssh_dir/config"
  done
  echo "[127.0.0.1]:$port $(cut -d' ' -f1,2 "$ssh_dir/host_key.pub")" >"$ssh_dir/known_hosts"
  # Ended by the trap; by timeout, which passes the trap's signal on, when
  # the judge itself is killed.
  timeout 900 "$sshd" -D -e -f "$ssh_dir/sshd_config" 2>"$ssh_dir/sshd.log" &
  sshd_pid=$!
  # Up: a login works. Down: sshd ended (the port was taken, say), or no
  # login works for 10 seconds or at all.
  for _ in $(seq 100); do
    kill -0 "$sshd_pid" 2>/dev/null || break
    if ssh -F "$ssh_dir/config" machine1 true 2>"$ssh_dir/ssh.log"; then return 0; fi
    # Up, but it turns the login away: the user cannot log in here.
    grep -q 'Permission denied' "$ssh_dir/ssh.log" && break
    sleep 0.1
  done
  kill "$sshd_pid" 2>/dev/null || true
  wait "$sshd_pid" 2>/dev/null || true
  sshd_pid=
  return 1
}
started=
for _ in 1 2 3; do
  port=$(free_port)
  if start_sshd; then
    started=1
    break
  fi
  grep -q 'Address already in use' "$ssh_dir/sshd.log" || break
done
if [ -z "$started" ]; then
  # Root may log in with a key; a user may be barred (a locked account).
  if [ "$(id -u)" -eq 0 ] && grep -q 'Permission denied' "$ssh_dir/ssh.log"; then
    echo "FAIL: the SSH server on 127.0.0.1 turns the machines' logins away:"
    tail -n 5 "$ssh_dir/sshd.log" "$ssh_dir/ssh.log"
    exit 1
  fi
  echo "SKIP: an SSH server cannot run on 127.0.0.1 here, or $user cannot log in to it:"
  tail -n 5 "$ssh_dir/sshd.log" "$ssh_dir/ssh.log"
  exit 77
fi

# 20 pictures in a tree: photos and graphics, JPEG and PNG, sizes that the
# grid does not divide, a name with a space, nothing of the same name twice.
# KT_SCALE_OUT_SCALE=N makes their sides N times as long, for figures of
# larger pictures.
site=$work/site
mkdir -p "$site"
"$python" - "$site/pictures" "${KT_SCALE_OUT_SCALE:-1}" <<'PY'
import os, random, sys
from PIL import Image, ImageDraw
root, scale = sys.argv[1], int(sys.argv[2])
random.seed(20)
names = ([f"2024/harbour/quay {i}.jpg" for i in range(1, 8)]
         + [f"2024/market/stall-{i}.png" for i in range(1, 7)]
         + [f"2025/roofs-{i}.jpg" for i in range(1, 8)])
for n, name in enumerate(names):
    w, h = (1601 + 37 * n, 1203 + 11 * n) if name.endswith(".jpg") else (801 + 5 * n, 603 + 3 * n)
    w, h = w * scale, h * scale
    im = Image.radial_gradient("L").resize((w, h)).convert("RGB")
    draw = ImageDraw.Draw(im)
    for _ in range(40):
        x, y = random.randrange(w), random.randrange(h)
        r = random.randrange(10, 200) * scale
        draw.ellipse((x - r, y - r, x + r, y + r), fill=tuple(random.randrange(256) for _ in "rgb"))
    path = os.path.join(root, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    im.save(path, quality=85) if name.endswith(".jpg") else im.save(path)
PY
for m in $(seq "$machines"); do
  echo "$slots/ssh -F $ssh_dir/config machine$m"
done >"$site/machines.txt"

# The recipe, as the document has it.
sed -n '/^<!-- scale-out-recipe/,/^<!-- \/scale-out-recipe/p' "$here/../../docs/scale-out.md" |
  sed '1,/^```/d;/^```/,$d' >"$work/recipe.sh"
[ -s "$work/recipe.sh" ] || { echo "FAIL: docs/scale-out.md holds no recipe block"; exit 1; }
export HOME=$work/home
mkdir "$HOME"
start=$(date +%s.%N)
if ! (cd "$site" && bash -euo pipefail "$work/recipe.sh") >"$work/recipe.log" 2>&1; then
  echo "FAIL: the recipe failed:"
  cat "$work/recipe.log"
  echo "The SSH server's log:"
  tail -20 "$ssh_dir/sshd.log"
  exit 1
fi
recipe_seconds=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { print e - s }')

# The pictures went to several machines, and their work folders are gone.
used=$(cut -f2 "$site/split.log" | tail -n +2 | sort -u | wc -l)
[ "$used" -ge 2 ] || { echo "FAIL: the pictures went to $used machine, not several"; exit 1; }
left=$(find "$work"/machine* -type f ! -name login | wc -l)
[ "$left" -eq 0 ] || { echo "FAIL: $left files are left in the machines' work folders"; exit 1; }

# The same pictures on this machine alone, as many at once as the machines split.
mapfile -d '' pictures < <(cd "$site" && find pictures -type f -print0 | sort -z)
start=$(date +%s.%N)
(cd "$site" && "$TILVARA_SPLIT" --grid 4x3 --quiet --jobs $((machines * slots)) --out "$work/one" \
  --report "$work/one.jsonl" "${pictures[@]}") >/dev/null
one_seconds=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { print e - s }')

"$python" "$here/report_check.py" --whole-folder "$site/report.jsonl" "$work/one.jsonl"
"$python" - "$site" "$work/one" "${pictures[@]}" <<'PY'
import filecmp, json, os, sys
site, one, pictures = sys.argv[1], sys.argv[2], sys.argv[3:]
lines = [json.loads(l) for l in open(os.path.join(site, "report.jsonl"), encoding="utf-8")]
faults = []
if len(pictures) != 20:
    faults.append(f"{len(pictures)} pictures were made, not 20")
got = [l["picture"] for l in lines]
if sorted(got) != sorted(pictures):
    faults.append(f"the report lists {len(got)} pictures; missing: "
                  f"{sorted(set(pictures) - set(got))}, not given: {sorted(set(got) - set(pictures))}")
for l in lines:
    name = os.path.splitext(l["picture"])[0]
    folder = os.path.join(site, "out", name)
    if l["status"] != 0 or l["folder"] != folder:
        faults.append(f"{l['picture']}: status {l['status']}, folder {l['folder']}, not 0 and {folder}")
        continue
    # The same files, byte for byte, as the split on this machine alone.
    alone = os.path.join(one, os.path.basename(name))
    here = sorted(os.path.relpath(f["path"], folder) for f in l["files"])
    there = sorted(os.listdir(alone))
    if here != there:
        faults.append(f"{l['picture']}: files {here}, alone {there}")
        continue
    _, differ, errors = filecmp.cmpfiles(folder, alone, here, shallow=False)
    faults.extend(f"{l['picture']}: {f} differs from the split on this machine alone"
                  for f in differ + errors)
for fault in faults:
    print(f"FAIL: {fault}")
sys.exit(1 if faults else 0)
PY
printf '%d pictures, %d machines of %d logins each (%d used): %.1f s; ' \
  "${#pictures[@]}" "$machines" "$slots" "$used" "$recipe_seconds"
printf 'tilvara-split --jobs %d on one machine: %.1f s\n' $((machines * slots)) "$one_seconds"
