#!/usr/bin/env bash
# Configures and builds the suite into build/ (called by run.sh and test.sh).
# Arguments go to cmake when it configures (scripts/configure.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build=${SUITE_BUILD_DIR:-$root/build}
source "$root/scripts/configure.sh"
suite_configure "$build" "$@"
jobs=$(nproc 2>/dev/null || echo 2)
cmake --build "$build" -j "$jobs"
