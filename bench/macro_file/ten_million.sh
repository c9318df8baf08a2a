#!/usr/bin/env bash
# Save and load of a 10,000,000-event macro (about 1 GB of JSON) through the engine alone: the
# time of each and the process's peak resident size (the save's includes building the events).
#   bench/macro_file/ten_million.sh [native bench] [events]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bench=${1:-$root/build/ci/bench/macro_file/vo_macro_file_bench}
events=${2:-10000000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
/usr/bin/time -f "peak resident %M KiB" "$bench" --write "$dir/macro.json" "$events" 2>&1
echo "file: $(stat -c %s "$dir/macro.json") bytes"
/usr/bin/time -f "peak resident %M KiB" "$bench" --load "$dir/macro.json" 1 2>&1
