#!/usr/bin/env bash
# Builds the test suite with AddressSanitizer and UndefinedBehaviorSanitizer in
# a second build folder (no benchmarks, no fuzz targets: those have their own
# sanitized build) and runs it. Arguments go to cmake when it configures
# (scripts/configure.sh). Called by test.sh when SUITE_SANITIZE=1 (CI sets
# it); SUITE_JOBS sets the parallel jobs (default: the processors available).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SUITE_SANITIZE_BUILD_DIR:-$root/build-sanitize}
source "$root/scripts/configure.sh"
# Unoptimised with line tables only (-g1, which clang and gcc both take): a
# third quicker to build than -O1 (the build, not the run, is most of the
# time), and stacks still name the lines. DWARF 4, as binutils' nm reads the
# files of DWARF 5 line tables wrongly in objects, and check_symbols compares
# where the libraries define their inline functions.
flags="-O0 -g1 -gdwarf-4"
suite_configure "$build" -DCMAKE_BUILD_TYPE=Sanitize -DCMAKE_C_FLAGS_SANITIZE="$flags" \
  -DCMAKE_CXX_FLAGS_SANITIZE="$flags" -DSUITE_SANITIZE=ON -DSUITE_WITH_BENCH=OFF -DSUITE_WITH_FUZZ=OFF "$@"
# The same options while building: the test programs run there to list their tests.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$root/scripts/sanitizer-leaks.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
jobs=${SUITE_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake --build "$build" -j "$jobs"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs"
