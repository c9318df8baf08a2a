#!/usr/bin/env bash
# Runs the playback benchmark on a private Xvfb, so the synthesised input never reaches your
# desktop. Arguments go to the program, e.g. --records 300 for a short run.
set -euo pipefail
bin=${VO_BENCH_BIN:-$(dirname "$0")/../../build/ci/bench/playback/vo_playback_bench}
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x800x24 -noreset -nolisten tcp 3>"$dir/d" >"$dir/log" 2>&1 &
xpid=$!
trap 'kill $xpid 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 100); do [[ -s "$dir/d" ]] && break; sleep 0.1; done
DISPLAY=":$(head -n1 "$dir/d")" "$bin" "$@"
