#!/usr/bin/env bash
# Builds the fuzz harnesses of tests/fuzz with clang (libFuzzer, ASan,
# UBSan) and runs each for the time given, one after the other. The
# committed seeds (tests/fuzz/corpus/<name>) start each run; what the
# fuzzer adds goes to build-fuzz/corpus/<name>, inputs that make a harness
# fail to build-fuzz/findings/<name>/. Prints, per harness: the run time,
# the executions, the coverage (edges and features) and the findings.
# A finding, once fixed, goes into tests/fuzz/faults/<name>/, so that every
# test run replays it.
# Usage: scripts/fuzz.sh [seconds per harness] [harness...]   (600; all)
# KT_FUZZ_JOBS sets the build's parallel jobs (default: one a core).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
all=(bmp jpeg picture_loader line_file rect_file profile settings_store browser cli_options
     png webp gif lossless_jpeg picture_stream)
harnesses=("$@")
[ ${#harnesses[@]} -eq 0 ] && harnesses=("${all[@]}")

scripts/install-deps.sh fuzz
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake --preset fuzz "${launcher[@]}" >/dev/null
cmake --build --preset fuzz -j"${KT_FUZZ_JOBS:-$(nproc)}" --target "${harnesses[@]/#/fuzz_}" >/dev/null

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
status=0
summary=()
for name in "${harnesses[@]}"; do
  corpus=build-fuzz/corpus/$name
  findings=build-fuzz/findings/$name
  log=build-fuzz/fuzz-$name.log
  mkdir -p "$corpus" "$findings"
  echo "fuzz_$name: ${seconds}s" >&2
  start=$(date +%s)
  build-fuzz/tests/fuzz/fuzz_"$name" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -malloc_limit_mb=1024 -timeout=20 -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" "tests/fuzz/corpus/$name" >"$log" 2>&1 || true
  took=$(($(date +%s) - start))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1 || true)
  found=$(find "$findings" -type f | wc -l)
  [ "$found" -gt 0 ] && status=1
  summary+=("$(printf '%-16s %6ss %12s execs  %-22s %s finding(s)' "$name" "$took" "${runs:-?}" \
    "${cov:-cov: ?}" "$found")")
done
printf '%s\n' "${summary[@]}"
exit "$status"
