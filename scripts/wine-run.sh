#!/usr/bin/env bash
# Runs a Windows executable under Wine; ctest's emulator for the mingw-wine build.
# Uses the caller's WINEPREFIX (scripts/test-wine.sh makes a throwaway one) and DISPLAY.
set -euo pipefail
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# VO_WINE_DLL_DIRS: host folders (':'-separated) holding the DLLs the program loads (the mingw
# run-time, the cross-built Qt), put on Wine's search path as Z: paths.
if [[ -n "${VO_WINE_DLL_DIRS:-}" ]]; then
    IFS=: read -r -a dirs <<<"$VO_WINE_DLL_DIRS"
    for d in "${dirs[@]}"; do
        WINEPATH="${WINEPATH:+$WINEPATH;}Z:${d//\//\\}"
    done
    export WINEPATH
fi
if command -v wine >/dev/null 2>&1; then
    exec wine "$@"
elif [[ -x /usr/lib/wine/wine64 ]]; then
    exec /usr/lib/wine/wine64 "$@"
fi
echo "wine-run.sh: wine is not installed (scripts/install-deps.sh --tests)" >&2
exit 127
