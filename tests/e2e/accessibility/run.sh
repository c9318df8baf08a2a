#!/usr/bin/env bash
# run.sh PROGRAM [KEYS...]: starts PROGRAM on a private Xvfb with its own D-Bus session and
# accessibility bus, presses KEYS with xdotool (to open a window, say), then lists the controls
# without a name (unnamed_controls.py, or the script VO_A11Y_CHECK names). Exits with that
# script's status.
set -u
program=$1; shift
here=$(cd "$(dirname "$0")" && pwd)
exec dbus-run-session -- bash -c '
  set -u
  program=$1 here=$2; shift 2
  fd=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset 3>"$fd" >/dev/null 2>&1 & xpid=$!
  trap "kill \${apid:-} \${wpid:-} \${bpid:-} $xpid 2>/dev/null; wait 2>/dev/null; rm -f $fd" EXIT
  for _ in $(seq 50); do [ -s "$fd" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$fd")"
  openbox >/dev/null 2>&1 & wpid=$!
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 & bpid=$!
  sleep 1
  home=$(mktemp -d)
  HOME=$home QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$program" >/dev/null 2>&1 & apid=$!
  /usr/bin/python3 "$here/unnamed_controls.py" "$(basename "$program")" 30 >/dev/null 2>&1 || true
  sleep 4  # the main window is revealed 3 s after start
  for k in "$@"; do xdotool key "$k"; sleep 0.7; done
  /usr/bin/python3 "$here/${VO_A11Y_CHECK:-unnamed_controls.py}" "$(basename "$program")" 30
' bash "$program" "$here" "$@"
