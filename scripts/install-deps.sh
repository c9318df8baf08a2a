#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages needed to build, run and test the program.
# Usage: scripts/install-deps.sh [--tests]
set -euo pipefail

base=(cmake ninja-build g++ pkg-config
      qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n
      nlohmann-json3-dev libsimdjson-dev
      libx11-dev libxtst-dev libxi-dev libxkbcommon-dev
      fonts-noto-core fonts-noto-color-emoji fonts-droid-fallback fonts-dejavu-core)
tests=(libgtest-dev libgmock-dev googletest libbenchmark-dev python3
       xvfb xauth openbox xdotool x11-utils x11-xkb-utils imagemagick desktop-file-utils
       dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
       g++-mingw-w64-x86-64-posix wine wine64 nsis fonts-wine dpkg-dev
       fonts-symbola fonts-unifont clang-format)

pkgs=("${base[@]}")
[[ "${1:-}" == "--tests" ]] && pkgs+=("${tests[@]}")

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

# apt refuses while another apt/dpkg holds the lock: wait and retry.
apt_retry() {
  for attempt in $(seq 1 60); do
    if "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive "$@"; then return 0; fi
    echo "apt busy or failed (attempt $attempt); retrying in 5 s..." >&2
    sleep 5
  done
  return 1
}
apt_retry apt-get update -q
apt_retry apt-get install -y -q --no-install-recommends "${missing[@]}"
