#!/usr/bin/env bash
# Load of a 1,000,000-event macro by the Windows build under Wine against python3's json.load on
# the same file, in the same run: each side loads it five times; min and median.
#   bench/macro_file/wine.sh [native bench] [Windows bench]
# Defaults: build/ci/bench/macro_file/vo_macro_file_bench (writes the file) and
# build/mingw-bench/bench/macro_file/vo_macro_file_bench.exe (see bench/wine.sh for that build).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=${1:-$root/build/ci/bench/macro_file/vo_macro_file_bench}
windows=${2:-$root/build/mingw-bench/bench/macro_file/vo_macro_file_bench.exe}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$native" --write "$dir/macro.json"
"$root/bench/wine.sh" "$windows" --load "Z:${dir//\//\\}\\macro.json" 5 | tail -n 1 | tee "$dir/wine.txt"
python3 - "$dir/macro.json" "$dir/wine.txt" <<'PY'
import json, statistics, sys, time
times = []
for _ in range(5):
    start = time.perf_counter()
    with open(sys.argv[1], encoding="utf-8") as f:
        json.load(f)
    times.append(time.perf_counter() - start)
py = statistics.median(times)
print(f"python3 json.load: min {min(times):.3f} s  median {py:.3f} s")
wine = float(open(sys.argv[2]).read().split("median")[1].split()[0])
print(f"python3 / Windows reader (medians): {py / wine:.1f}x")
PY
