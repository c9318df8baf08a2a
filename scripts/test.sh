#!/usr/bin/env bash
# Builds everything and runs every test headless: installs what is missing, builds the program,
# its tests and benchmarks with warnings as errors, runs them on a private X server (so that
# the input tests never touch your own desktop), then runs the Windows build's tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/install-deps.sh --tests

# VO_JOBS caps the build and test jobs on a shared machine.
jobs=${VO_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake --preset ci
cmake --build --preset ci -j "$jobs"

# Every test runs on a private X server with a window manager (real minimise and always-on-top),
# never on your own desktop: the input tests move the pointer and type. A failed test is not
# run again: one that fails now and then is a fault to find, not to hide.
status=0
bash scripts/with-xvfb.sh ctest --preset ci -j "$jobs" || status=$?
# The Windows program: its build, installer and ZIP, and its tests under Wine.
VO_JOBS=$jobs bash scripts/with-xvfb.sh bash scripts/test-wine.sh || status=$?
exit $status
