#!/usr/bin/env bash
# Runs one libFuzzer target for a fixed number of seconds from a seed corpus.
# Usage: run-fuzz.sh TARGET SEED_DIR[:SEED_DIR...] WORK_DIR SECONDS
set -euo pipefail
target=$1 seeds=$2 work=$3 seconds=$4
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
IFS=: read -ra seed_dirs <<< "$seeds"
for dir in "${seed_dirs[@]}"; do
  if [ -d "$dir" ]; then cp -r "$dir"/. "$work/corpus/"; fi
done
exec "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$work/corpus"
