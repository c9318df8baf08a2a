#!/usr/bin/env bash
# Runs a benchmark of the Windows build under Wine, in a throwaway Wine prefix (on a private Xvfb
# when there is no DISPLAY),
# with the mingw run-time DLLs on Wine's search path. Arguments: the .exe and its own arguments.
#   bench/wine.sh build/mingw-bench/bench/playback/vo_playback_bench.exe --mode fake --gap-ms 20
# (--timer system-period: the plain timer with timeBeginPeriod(1), the path of a Windows without
# high-resolution timers; Wine's timers ignore the system period, so there both read alike.)
# Build the Windows benchmarks (engine only) with
#   cmake -S . -B build/mingw-bench -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#     -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVO_BUILD_GUI=OFF -DVO_BUILD_TESTS=OFF -DVO_BUILD_BENCH=ON \
#     -DVO_SIMDJSON_MINGW_PREFIX="$(bash scripts/build-simdjson-mingw.sh --print-prefix)"
#   cmake --build build/mingw-bench
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[[ $# -ge 1 ]] || { echo "usage: $0 PROGRAM.exe [ARGS...]" >&2; exit 2; }
work=$(mktemp -d)
source "$root/scripts/wine-prefix.sh"
vo_wine_prefix "$work" >&2
# The mingw run-time's folders, as the compiler names them (they carry its version).
dirs=()
for dll in libstdc++-6.dll libwinpthread-1.dll; do
    path=$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")
    [[ -f "$path" ]] || { echo "$0: x86_64-w64-mingw32-g++-posix does not find $dll" >&2; exit 1; }
    dirs+=("$(dirname "$(realpath "$path")")")
done
VO_WINE_DLL_DIRS=$(IFS=:; echo "${dirs[*]}")
export VO_WINE_DLL_DIRS
"$root/scripts/wine-run.sh" "$@"
