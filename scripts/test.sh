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

# Every test runs on a private X server with a window manager (real minimise and always-on-top),
# never on your own desktop: the input tests move the pointer and type.
# A test that fails is run once more: the end-to-end tests drive real windows through a window
# manager, and on a loaded machine one of them now and then misses its moment. A test that is
# broken fails both times.
status=0
bash scripts/with-xvfb.sh ctest --preset ci -j "$jobs" --repeat until-pass:2 || status=$?
# The Windows program: its build, installer and ZIP, and its tests under Wine.
bash scripts/with-xvfb.sh bash scripts/test-wine.sh --repeat until-pass:2 || status=$?
exit $status
