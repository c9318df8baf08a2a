#!/usr/bin/env bash
# Builds the Windows program with mingw-w64 (Qt and simdjson for Windows cross-built from Debian's
# source packages into a per-machine cache on first use), makes its installer and portable ZIP,
# and runs its tests under Wine in a throwaway Wine prefix: engine, Win32 back end, the GUI tests,
# the end-to-end test of the program and the installer test. scripts/test.sh calls it with DISPLAY
# set to its private X server; run alone, it starts its own. Arguments go to ctest
# (scripts/test-wine.sh -R wine_e2e -V). VO_JOBS caps the build and test jobs.
#
# A stage that cannot run (no Qt for Windows, no simdjson, no makensis) is printed as SKIPPED with
# its reason and makes the script fail: a missing Windows test never passes for a green one.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in x86_64-w64-mingw32-g++-posix wine wineserver wineboot; do
    command -v "$tool" >/dev/null || {
        echo "test-wine.sh: SKIPPED every Windows test: $tool missing (scripts/install-deps.sh --tests)" >&2
        exit 1
    }
done

skipped=()
# Each build script shows its progress and exits at once when its cache is there already.
qt=$(bash scripts/build-qt-mingw.sh --print-prefix) || qt=""
if ! bash scripts/build-qt-mingw.sh || [[ ! -f "$qt/.complete" ]]; then
    qt=""
    skipped+=("the Windows program, its GUI, end-to-end and installer tests: Qt for Windows could not be built (see above)")
fi
simdjson=$(bash scripts/build-simdjson-mingw.sh --print-prefix) || simdjson=""
if ! bash scripts/build-simdjson-mingw.sh || [[ ! -f "$simdjson/.complete" ]]; then
    simdjson=""
    skipped+=("the fast macro reader on Windows: simdjson for Windows could not be built (see above)")
fi
if [[ -n "$qt" ]] && ! command -v makensis >/dev/null; then
    skipped+=("the Windows installer: makensis missing (scripts/install-deps.sh --tests installs nsis)")
fi

jobs=${VO_JOBS:-$(nproc 2>/dev/null || echo 2)}
# Both given every time (empty when missing), so no value cached by an earlier run outlives it.
cmake --preset mingw-wine -DVO_QT_MINGW_PREFIX="$qt" -DVO_SIMDJSON_MINGW_PREFIX="$simdjson"
cmake --build --preset mingw-wine -j "$jobs"
if [[ -n "$qt" ]] && command -v makensis >/dev/null; then
    cmake --build --preset mingw-wine --target windows-packages
fi

work=$(mktemp -d)
source scripts/wine-prefix.sh
vo_wine_prefix "$work"

status=0
ctest --preset mingw-wine -j "$jobs" "$@" || status=$?

if [[ ${#skipped[@]} -gt 0 ]]; then
    for s in "${skipped[@]}"; do echo "test-wine.sh: SKIPPED $s" >&2; done
    status=1
fi
exit $status
