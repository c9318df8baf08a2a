#!/usr/bin/env bash
# Builds the .deb and checks it as a user's machine would see it: its metadata and files, that
# its Depends resolve against this system's Debian archive, that dpkg installs and removes it in
# a throwaway root, and that the installed program starts on a private X server, shows its main
# window and finds its icon.
# Usage: scripts/e2e-package.sh [BUILD_DIR [DEBIAN12_ROOT]]
#   BUILD_DIR      default build/ci (configured with the ci preset when it does not exist yet)
#   DEBIAN12_ROOT  optional: a throwaway Debian 12 root, made as root with
#                  debootstrap --variant=minbase bookworm DIR; the package is installed there
#                  with apt and started (needs root and the Debian archive)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci}
fresh=${2:-}
[[ -z "$fresh" || -x "$fresh/usr/bin/apt-get" ]] || { echo "$fresh is not a Debian root"; exit 1; }

if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake --preset ci
    build=build/ci
fi
cmake --build "$build" --target vantorix-ostrelo vo_icon_pngs

(cd "$build" && rm -f vantorix-ostrelo_*.deb && cpack -G DEB >/dev/null)
deb=$(realpath "$(ls "$build"/vantorix-ostrelo_*.deb)")
echo "== $deb"
dpkg-deb -I "$deb"
dpkg-deb -c "$deb"

fail() { echo "FAIL: $*"; exit 1; }
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/vantorix-ostrelo ./usr/share/vantorix-ostrelo/robo.ico \
         ./usr/share/applications/vantorix-ostrelo.desktop; do
    grep -qx "$f" <<<"$contents" || fail "$f missing from the package"
done
for n in 16 24 32 48 64 128 256; do
    grep -qx "./usr/share/icons/hicolor/${n}x${n}/apps/vantorix-ostrelo.png" <<<"$contents" \
        || fail "no ${n}x${n} theme icon"
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libx11-6 libxtst6 libc6; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

# The dependencies resolve from the archive this Debian release uses.
apt-get install --simulate -q "$deb" >"$build/apt-simulate.log" 2>&1 \
    || { cat "$build/apt-simulate.log"; fail "apt cannot satisfy the package's Depends"; }
echo "apt: the Depends resolve"

work=$(mktemp -d)
cleanup() {
    [[ -n "${app_pid:-}" ]] && kill "$app_pid" 2>/dev/null || true
    [[ -n "${wm_pid:-}" ]] && kill "$wm_pid" 2>/dev/null || true
    [[ -n "${x_pid:-}" ]] && kill "$x_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    [[ -n "${mounted_proc:-}" ]] && umount "$mounted_proc" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

if command -v desktop-file-validate >/dev/null; then
    dpkg-deb -x "$deb" "$work/x"
    desktop-file-validate "$work/x/usr/share/applications/vantorix-ostrelo.desktop"
    echo "desktop entry: valid"
fi

# dpkg into a throwaway root: unpack, configure, then remove again.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg_root=(dpkg --root="$root" --log=/dev/null --force-depends --force-not-root
           --force-script-chrootless)
"${dpkg_root[@]}" -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i failed"; }
[[ $(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' vantorix-ostrelo) == "install ok installed" ]] \
    || fail "dpkg did not install the package"
echo "dpkg: installed into $root"
# Where the program looks for its icon relative to its own folder.
[[ -f "$root/usr/bin/../share/vantorix-ostrelo/robo.ico" ]] || fail "robo.ico not in ../share/vantorix-ostrelo"

# The installed program on a private X server, started from a folder without the icon.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
x_pid=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY
openbox >/dev/null 2>&1 &
wm_pid=$!
# Starts the program (the command given), waits for its main window, checks the icon, closes it
# as a user does (openbox: Alt+F4) and checks that it exits cleanly.
check_program() {
    "$@" >"$work/app.out" 2>"$work/app.err" &
    app_pid=$!
    # Revealed: the titled window is mapped and fully opaque.
    local main=""
    for _ in $(seq 300); do
        kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.err"; fail "the program exited"; }
        for w in $(xdotool search --onlyvisible --name '^Vantorix Ostrelo Pro  v3\.0$' 2>/dev/null); do
            xprop -id "$w" _NET_WM_WINDOW_OPACITY | grep -q '= 4294967295$' && main=$w
        done
        [[ -n "$main" ]] && break
        sleep 0.1
    done
    [[ -n "$main" ]] || fail "no main window within 30 s"
    xprop -id "$main" _NET_WM_ICON | grep -q 'Icon (' || fail "the main window has no icon"
    echo "main window shown, with its icon"
    xdotool windowactivate --sync "$main" key alt+F4
    for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app_pid" 2>/dev/null && fail "the program did not exit after Alt+F4"
    wait "$app_pid" || fail "the program exited with an error"
    app_pid=""
}

# The installed program, started from a folder without the icon.
mkdir -p "$work/home" "$work/cwd"
check_program env -C "$work/cwd" HOME="$work/home" QT_QPA_PLATFORM=xcb "$root/usr/bin/vantorix-ostrelo"

"${dpkg_root[@]}" -r vantorix-ostrelo >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -r failed"; }
left=$({ find "$root/usr" -type f 2>/dev/null || true; } | wc -l)
[[ "$left" -eq 0 ]] || fail "removal left $left files"
echo "dpkg: removed cleanly"

# On a fresh Debian 12 (a root made with `debootstrap --variant=minbase bookworm DIR`): apt
# installs the package with its dependencies from the archive, and the program runs there. The
# chroot reaches the private X server through its abstract socket.
if [[ -n "$fresh" ]]; then
    cp "$deb" "$fresh/tmp/"
    if ! mountpoint -q "$fresh/proc"; then
        mount -t proc proc "$fresh/proc"
        mounted_proc="$fresh/proc"
    fi
    cp /etc/resolv.conf "$fresh/etc/resolv.conf"
    chroot "$fresh" apt-get update -q >"$work/fresh.log" 2>&1 \
        && chroot "$fresh" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
               "/tmp/$(basename "$deb")" >>"$work/fresh.log" 2>&1 \
        || { tail -30 "$work/fresh.log"; fail "apt could not install the package on $fresh"; }
    echo "fresh Debian 12 root: apt installed the package ($(grep -c '^Setting up' "$work/fresh.log") packages set up)"
    mkdir -p "$fresh/tmp/vo-home"
    check_program chroot "$fresh" env HOME=/tmp/vo-home DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb \
        /usr/bin/vantorix-ostrelo
fi
echo "PASS: $deb"
