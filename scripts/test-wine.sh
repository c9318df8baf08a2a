#!/usr/bin/env bash
# Cross-builds the engine and the Windows back end with mingw-w64 and runs their tests under
# Wine, in a throwaway Wine prefix. scripts/test.sh calls it with DISPLAY set to its private X
# server; run alone, it starts its own. Exits non-zero when a test fails.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in x86_64-w64-mingw32-g++-posix wine wineserver wineboot; do
    command -v "$tool" >/dev/null || { echo "test-wine.sh: $tool missing (scripts/install-deps.sh --tests)" >&2; exit 1; }
done

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset mingw-wine
cmake --build --preset mingw-wine -j "$jobs"

work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    # Ends every Wine process of the throwaway prefix, then the prefix itself.
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
    [[ -n "${x_pid:-}" ]] && kill "$x_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [[ -z "${DISPLAY:-}" ]]; then
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset -nolisten tcp 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    x_pid=$!
    for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
    [[ -s "$work/display" ]] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
    export DISPLAY=":$(head -n1 "$work/display")"
fi

# A persistent server for the whole run, its output detached: a wineserver that inherits
# ctest's pipes keeps them open and ctest waits for it forever.
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
echo "Preparing a Wine prefix in $WINEPREFIX ..."
if ! timeout 180 wineboot -i </dev/null >"$work/wineboot.log" 2>&1; then
    echo "wineboot failed:"; cat "$work/wineboot.log"; exit 1
fi

ctest --preset mingw-wine -j "$jobs"
