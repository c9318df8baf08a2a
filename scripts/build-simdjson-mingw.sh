#!/usr/bin/env bash
# Cross-builds simdjson (the fast macro reader's parser) for Windows with mingw-w64 from Debian's
# own source package, as a static library in a per-machine cache outside the checkout, keyed by
# its version and this script's content. Prints the prefix to give CMake as its last line.
#
# Usage: scripts/build-simdjson-mingw.sh [--print-prefix]
# Environment: VO_WIN_CACHE (cache root, default ~/.cache/vantorix-ostrelo/mingw), VO_JOBS.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/win-deps-common.sh"

total=4
pkg=simdjson
# The recipe's identity: this script, the toolchain file and the compiler's version.
recipe=$(cat "$0" "$here/../cmake/mingw-w64-x86_64.cmake"; x86_64-w64-mingw32-g++-posix --version 2>/dev/null | head -n1)
recipe_id=$(printf '%s' "$recipe" | sha256sum | cut -c1-12)
# The same version as the host's library, so both builds read macros alike.
version=$(dpkg-query -W -f='${Version}' libsimdjson-dev 2>/dev/null || true)
[[ -n "$version" ]] || vo_fail "libsimdjson-dev is not installed (scripts/install-deps.sh installs it)"
prefix="$vo_cache_root/simdjson-$version-$recipe_id"
if [[ "${1:-}" == "--print-prefix" ]]; then echo "$prefix"; exit 0; fi
if [[ -f "$prefix/.complete" ]]; then
    echo "$vo_script_name: reusing $prefix"
    echo "$prefix"
    exit 0
fi

vo_step 1 $total "source packages enabled (deb-src)"
command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
    vo_fail "x86_64-w64-mingw32-g++-posix missing (scripts/install-deps.sh --tests installs it)"
vo_enable_source_packages || vo_fail "could not add deb-src entries or update apt's lists"

vo_step 2 $total "$pkg $version source fetched and unpacked"
src=$(vo_fetch_source $pkg "$vo_cache_root/sources" "$version") || vo_fail "apt-get source $pkg=$version failed"

vo_step 3 $total "configured and built for x86_64-w64-mingw32"
work="$vo_cache_root/build/simdjson-$version-$recipe_id"
rm -rf "$work" "$prefix"
mkdir -p "$work"
if ! cmake -S "$src" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$here/../cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
        -DSIMDJSON_DEVELOPER_MODE=OFF -DSIMDJSON_BUILD_STATIC_LIB=ON \
        >"$work/configure.log" 2>&1; then
    tail -n 30 "$work/configure.log" >&2
    vo_fail "cmake configure failed (log: $work/configure.log)"
fi
if ! cmake --build "$work" -j "${VO_JOBS:-$(nproc 2>/dev/null || echo 2)}" >"$work/build.log" 2>&1; then
    tail -n 30 "$work/build.log" >&2
    vo_fail "the build failed (log: $work/build.log)"
fi

vo_step 4 $total "installed into $prefix"
cmake --install "$work" >"$work/install.log" 2>&1 || vo_fail "cmake --install failed (log: $work/install.log)"
[[ -f "$prefix/lib/libsimdjson.a" ]] || vo_fail "the install lacks lib/libsimdjson.a"
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
