#!/usr/bin/env bash
# Cross-builds the Qt the Windows program needs (QtCore, QtGui, QtWidgets, QtNetwork for the
# local socket, QtTest and the qwindows platform plugin, as DLLs) with mingw-w64 from Debian's own
# qt6-base source package, and installs it into a per-machine cache outside the checkout. The
# cache folder is named after the Qt version and this script's own content, so a changed recipe
# rebuilds and an unchanged one is reused at once. Prints the prefix (the folder to give CMake as
# Qt's root) as its last line.
#
# Usage: scripts/build-qt-mingw.sh [--print-prefix]
#   --print-prefix   only print where the prefix is (or would be); build nothing
# Environment: VO_WIN_CACHE (cache root, default ~/.cache/vantorix-ostrelo/mingw), VO_JOBS.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/win-deps-common.sh"

total=5
pkg=qt6-base
# The project's own toolchain file, for Qt as for the program.
toolchain="$here/../cmake/mingw-w64-x86_64.cmake"
# The recipe's identity: this script, the toolchain file and the compiler's version.
recipe=$(cat "$0" "$toolchain"; x86_64-w64-mingw32-g++-posix --version 2>/dev/null | head -n1)
recipe_id=$(printf '%s' "$recipe" | sha256sum | cut -c1-12)

# The host's moc, rcc and uic generate code for the cross-built libraries: the source must be
# the same Qt version, so the host's version names the cache.
version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
[[ -n "$version" ]] || vo_fail "qt6-base-dev is not installed (scripts/install-deps.sh installs it)"
prefix="$vo_cache_root/qt-$version-$recipe_id"
if [[ "${1:-}" == "--print-prefix" ]]; then echo "$prefix"; exit 0; fi
if [[ -f "$prefix/.complete" ]]; then
    echo "$vo_script_name: reusing $prefix"
    echo "$prefix"
    exit 0
fi

vo_step 1 $total "source packages enabled (deb-src)"
command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
    vo_fail "x86_64-w64-mingw32-g++-posix missing (scripts/install-deps.sh --tests installs it)"
for tool in cmake ninja dpkg-source /usr/lib/qt6/libexec/moc; do
    command -v "$tool" >/dev/null || vo_fail "$tool missing (scripts/install-deps.sh --tests installs it)"
done
vo_enable_source_packages || vo_fail "could not add deb-src entries or update apt's lists"
[[ "$(vo_source_version $pkg)" == "$version" ]] ||
    vo_fail "apt offers $pkg source $(vo_source_version $pkg), not the host's $version"

vo_step 2 $total "$pkg $version source fetched and unpacked"
src=$(vo_fetch_source $pkg "$vo_cache_root/sources" "$version") || vo_fail "apt-get source $pkg failed"

vo_step 3 $total "configured for x86_64-w64-mingw32"
work="$vo_cache_root/build/qt-$version-$recipe_id"
rm -rf "$work" "$prefix"
mkdir -p "$work"
# Only what the program uses (fewer modules and formats also keep a cold build on a 2-core
# machine short). Every third-party library comes from Qt's own copy, so nothing of
# the host leaks in. OpenGL off needs INPUT_opengl (the feature alone leaves dynamic GL on); the
# tablet feature needs wintab, which Debian's tarball drops; Direct2D stays on, qwindows needs it.
options=(
    -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix"
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_sql=OFF -DFEATURE_network=ON -DFEATURE_dbus=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_zstd=OFF
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF
    -DFEATURE_style_windowsvista=OFF -DFEATURE_textmarkdownreader=OFF
    -DFEATURE_textmarkdownwriter=OFF -DFEATURE_sessionmanager=OFF -DFEATURE_testlib=ON
    -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_freetype=ON
)
# The toolchain file adds the cross-built Qt named by these to its search paths: none yet.
if ! env -u VO_QT_MINGW_PREFIX -u VO_SIMDJSON_MINGW_PREFIX \
        cmake -S "$src" -B "$work/build" "${options[@]}" >"$work/configure.log" 2>&1; then
    tail -n 40 "$work/configure.log" >&2
    vo_fail "cmake configure failed (whole log: $work/configure.log)"
fi

jobs="${VO_JOBS:-$(nproc 2>/dev/null || echo 2)}"
vo_step 4 $total "built with $jobs jobs (5-8 min on 15 cores, ~25 min on 2)"
# Ninja's own progress lines, one every few percent, so a long build shows it is alive.
if ! cmake --build "$work/build" -j "$jobs" 2>&1 | tee "$work/build.log" |
        awk -F'[][/]' '/^\[[0-9]+\/[0-9]+\]/ { p = int(100 * $2 / $3);
            if (p >= last + 5) { printf "  %d%% (%s of %s)\n", p, $2, $3; fflush(); last = p } }'; then
    grep -A 20 '^FAILED:' "$work/build.log" | head -n 40 >&2 || tail -n 40 "$work/build.log" >&2
    vo_fail "the build failed (whole log: $work/build.log)"
fi

vo_step 5 $total "installed into $prefix"
cmake --install "$work/build" >"$work/install.log" 2>&1 ||
    vo_fail "cmake --install failed (log: $work/install.log)"
for f in bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll bin/Qt6Network.dll bin/Qt6Test.dll \
         plugins/platforms/qwindows.dll; do
    [[ -f "$prefix/$f" ]] || vo_fail "the install lacks $f"
done
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
