#!/usr/bin/env bash
# Runs a Windows executable under Wine; ctest's emulator for the mingw-wine build.
# Uses the caller's WINEPREFIX (scripts/test-wine.sh makes a throwaway one) and DISPLAY.
set -euo pipefail
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if command -v wine >/dev/null 2>&1; then
    exec wine "$@"
elif [[ -x /usr/lib/wine/wine64 ]]; then
    exec /usr/lib/wine/wine64 "$@"
fi
echo "wine-run.sh: wine is not installed (scripts/install-deps.sh --tests)" >&2
exit 127
