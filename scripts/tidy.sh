#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over the program's own
# sources (the core folders, */ui/, cli/, app/main.cpp; not tests/, bench/
# or tools/), their headers included, and fails on any finding. Reads the
# compile commands of a configured build folder; nothing needs building.
# Usage: scripts/tidy.sh [BUILD] (default: build-sanitize)
# TIDY_JOBS sets how many files are checked at once (default: nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build-sanitize}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "No $build/compile_commands.json: configure the build first (cmake --preset ...)" >&2
  exit 1
fi
build=$(cd "$build" && pwd)
if ! command -v clang-tidy >/dev/null; then
  echo "clang-tidy is missing (Debian package clang-tidy; scripts/install-deps.sh test)" >&2
  exit 1
fi

# The program's sources as the build compiles them.
files=()
while read -r file; do
  [[ $file == "$root"/* ]] || continue
  file=${file#"$root"/}
  [[ $file =~ ^(build[^/]*|tests|bench|tools)/ ]] || files+=("$file")
done < <(grep -o '"file": "[^"]*"' "$build/compile_commands.json" | sed 's/^"file": "//; s/"$//' |
  sort -u)
if [ ${#files[@]} -eq 0 ]; then
  echo "No sources of the program in $build/compile_commands.json" >&2
  exit 1
fi

# Findings in our own headers count too: those of the folders beside the
# sources, as included directly or through the build's layer folders.
quote() { sed 's/[][\.*^$()+?{}|]/\\&/g' <<<"$1"; }
folders=$(git ls-files '*.h' | grep '/' | cut -d/ -f1 | grep -Evx 'tests|bench|tools' | sort -u |
  paste -sd'|')
headers="^($(quote "$root")|$(quote "$build")/layers/[^/]+)/($folders)/"

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
start=$SECONDS
# One clang-tidy a file; each writes its findings to a log of its own, and
# the logs of the files with findings are shown once all have run.
printf '%s\n' "${files[@]}" | xargs -P "${TIDY_JOBS:-$(nproc)}" -I{} sh -c '
  log="$1/$(printf %s "$4" | tr / _).log"
  clang-tidy -p "$2" --quiet --warnings-as-errors="*" --header-filter="$3" "$4" >"$log" 2>&1 ||
    mv "$log" "$log.failed"' sh "$logs" "$build" "$headers" {}
failed=("$logs"/*.failed)
if [ -e "${failed[0]}" ]; then
  # Less the counts of the warnings clang-tidy left out (system headers).
  grep -hEv '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' "${failed[@]}" >&2
  echo "clang-tidy: findings in ${#failed[@]} of ${#files[@]} files (see above)" >&2
  exit 1
fi
echo "clang-tidy: ${#files[@]} files clean ($((SECONDS - start)) s)"
