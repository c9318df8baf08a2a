#!/usr/bin/env bash
# Builds everything and runs every test headless: installs what is missing, builds the program,
# its tests and benchmarks with warnings as errors, runs them on a private X server (so that
# the input tests never touch your own desktop), then runs the Windows build's tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/install-deps.sh --tests

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset ci
cmake --build --preset ci -j "$jobs"

# A private Xvfb with a window manager: real minimise and always-on-top for the GUI tests.
xdir=$(mktemp -d)
cleanup() {
    [[ -n "${wm_pid:-}" ]] && kill "$wm_pid" 2>/dev/null || true
    [[ -n "${x_pid:-}" ]] && kill "$x_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$xdir"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset -nolisten tcp 3>"$xdir/display" >"$xdir/xvfb.log" 2>&1 &
x_pid=$!
for _ in $(seq 100); do [[ -s "$xdir/display" ]] && break; sleep 0.1; done
[[ -s "$xdir/display" ]] || { echo "Xvfb did not start:"; cat "$xdir/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$xdir/display")"
unset WAYLAND_DISPLAY
openbox >/dev/null 2>&1 &
wm_pid=$!

status=0
ctest --preset ci -j "$jobs" || status=$?

if [[ -x scripts/test-wine.sh ]]; then
    bash scripts/test-wine.sh || status=$?
fi
exit $status
