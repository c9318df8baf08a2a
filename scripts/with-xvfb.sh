#!/usr/bin/env bash
# with-xvfb.sh COMMAND [ARGS...]: runs a command on a private X server (Xvfb, 1920x1080) with the
# openbox window manager, so that tests which synthesise input never touch your own desktop.
set -uo pipefail
xdir=$(mktemp -d)
cleanup() {
    [[ -n "${wm_pid:-}" ]] && kill "$wm_pid" 2>/dev/null
    [[ -n "${x_pid:-}" ]] && kill "$x_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$xdir"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset -nolisten tcp 3>"$xdir/display" >"$xdir/xvfb.log" 2>&1 &
x_pid=$!
for _ in $(seq 100); do [[ -s "$xdir/display" ]] && break; sleep 0.1; done
[[ -s "$xdir/display" ]] || { echo "Xvfb did not start:" >&2; cat "$xdir/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$xdir/display")"
unset WAYLAND_DISPLAY
openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 0.3
"$@"
