#!/usr/bin/env bash
# Configures and builds the suite into build/ (called by run.sh and test.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build=${SUITE_BUILD_DIR:-$root/build}
cc=gcc cxx=g++
if command -v clang++ >/dev/null 2>&1; then cc=clang cxx=clang++; fi
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=$cc -DCMAKE_CXX_COMPILER=$cxx "$@"
fi
jobs=$(nproc 2>/dev/null || echo 2)
cmake --build "$build" -j "$jobs"
