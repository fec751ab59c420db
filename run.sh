#!/usr/bin/env bash
# Installs what is missing, builds the suite and starts it on the bundled sample project.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/build.sh"
suite=${SUITE_BUILD_DIR:-$root/build}/suite
exec "$suite/Rebound" "$suite/Samples/sample.HTD"
