#!/usr/bin/env bash
# Runs a benchmark of the Windows build under Wine, in a throwaway Wine prefix on a private Xvfb,
# with the mingw run-time DLLs on Wine's search path. Arguments: the .exe and its own arguments.
#   bench/wine.sh build/mingw-bench/bench/playback/vo_playback_bench.exe --mode fake --gap-ms 20
# Build the Windows benchmarks (engine only) with
#   cmake -S . -B build/mingw-bench -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#     -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVO_BUILD_GUI=OFF -DVO_BUILD_TESTS=OFF -DVO_BUILD_BENCH=ON \
#     -DVO_SIMDJSON_MINGW_PREFIX="$(bash scripts/build-simdjson-mingw.sh --print-prefix)"
#   cmake --build build/mingw-bench
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[[ $# -ge 1 ]] || { echo "usage: $0 PROGRAM.exe [ARGS...]" >&2; exit 2; }
work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export VO_WINE_DLL_DIRS=/usr/lib/gcc/x86_64-w64-mingw32/12-posix:/usr/x86_64-w64-mingw32/lib
cleanup() {
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
    [[ -n "${x_pid:-}" ]] && kill "$x_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x800x24 -noreset -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
x_pid=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
timeout 180 wineboot -i </dev/null >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; exit 1; }
"$root/scripts/wine-run.sh" "$@"
