#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages needed to build, run and test the program.
# Usage: scripts/install-deps.sh [--tests]
set -euo pipefail

base=(cmake ninja-build g++ pkg-config
      qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n
      nlohmann-json3-dev libsimdjson-dev zlib1g-dev
      libx11-dev libxtst-dev libxi-dev libxinerama-dev libxkbcommon-dev
      fonts-noto-core fonts-noto-color-emoji fonts-droid-fallback fonts-dejavu-core)
tests=(libgtest-dev libgmock-dev googletest libbenchmark-dev python3
       xvfb xserver-xephyr xauth openbox xdotool x11-utils x11-xkb-utils imagemagick desktop-file-utils
       dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
       g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 nsis fonts-wine dpkg-dev
       fonts-symbola fonts-unifont clang-format)

pkgs=("${base[@]}")
[[ "${1:-}" == "--tests" ]] && pkgs+=("${tests[@]}")

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

source "$(dirname "$0")/apt-common.sh"
vo_apt update -q
vo_apt install -y -q --no-install-recommends "${missing[@]}"
