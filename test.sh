#!/usr/bin/env bash
# Installs what is missing, builds the suite and runs every test (fuzz runs included).
# With SUITE_SANITIZE=1 the tests are then built and run once more under
# AddressSanitizer and UndefinedBehaviorSanitizer (scripts/test-sanitized.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/build.sh"
build=${SUITE_BUILD_DIR:-$root/build}
jobs=$(nproc 2>/dev/null || echo 2)
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" "$@")
if [ "${SUITE_SANITIZE:-0}" = 1 ]; then
  "$root/scripts/test-sanitized.sh"
fi
