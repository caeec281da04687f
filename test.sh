#!/usr/bin/env bash
# Checks the format, the layers and clang-tidy's findings; builds Korvo
# Tilvara with AddressSanitizer and UndefinedBehaviorSanitizer (installing
# what is missing) and runs every test, the replay of the fuzz
# inputs included; then the split's thread tests under ThreadSanitizer;
# then builds the Debian package, installs, checks and removes it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test
scripts/check-format.sh
cmake --preset sanitize >/dev/null
scripts/layers.sh build-sanitize
scripts/tidy.sh build-sanitize
cmake --build --preset sanitize -j"$(nproc)"
# The benchmark program is not part of the tests, but it must keep building.
cmake --build --preset sanitize -j"$(nproc)" --target tilvara_bench >/dev/null
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
ctest --preset sanitize -j"$(nproc)" "$@"

# The split's worker threads under ThreadSanitizer: a build of its own that
# holds only the core test program of those tests.
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j"$(nproc)" --target core_tests
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp"
build-tsan/tests/core_tests --gtest_brief=1 --gtest_filter='SplitThreads.*:PiecePipeline.*:SplitFaults.*:StreamedSplit.*:ZoomHalving.*:ZoomSplit.*:YccRows.*-StreamedSplit.Turned*:ZoomSplit.CommandLine'
# Not the lossless JPEG cut's tests, nor the split of a turned JPEG file
# read on a thread of its own: once libjpeg has run on a thread, this
# ThreadSanitizer no longer sees that thread take its mutexes, and reports
# accesses made under the one mutex as races. Their threads are checked by
# the sanitizer run above (two threads cut while a third reads). Nor the
# zoom page's command line, whose tool this build does not make.
# Several pictures split at once, each job with its own pipeline.
build-tsan/tests/core_tests --gtest_brief=1 --gtest_filter='BatchSplit.*'

# The Debian package: a release build of its own, checked by lintian,
# installed, looked at as the desktop sees it, and removed.
tests/package/check.sh
