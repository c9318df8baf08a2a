# Sourced by scripts/test-wine.sh and bench/wine.sh: `vo_wine_prefix WORK` makes a throwaway
# 64-bit Wine prefix in WORK (removed with every Wine process of it on exit), starts a private
# Xvfb when there is no DISPLAY, limits Wine to Windows-like fonts and keeps one wineserver
# running for the caller's programs.
vo_wine_prefix() {
    local work=$1
    export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    vo_wine_work=$work
    trap vo_wine_cleanup EXIT
    trap 'exit 130' INT TERM

    if [[ -z "${DISPLAY:-}" ]]; then
        Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset -nolisten tcp 3>"$work/display" \
            >"$work/xvfb.log" 2>&1 &
        vo_wine_x_pid=$!
        for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
        [[ -s "$work/display" ]] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
        export DISPLAY=":$(head -n1 "$work/display")"
    fi

    # Wine sees the host's fonts through fontconfig; the Windows build must see only
    # Windows-like fonts (Wine's own, from fonts-wine), never the host's colour emoji.
    mkdir -p "$work/fontconfig"
    printf '%s\n' '<?xml version="1.0"?>' '<!DOCTYPE fontconfig SYSTEM "fonts.dtd">' \
        "<fontconfig><dir>/usr/share/wine/fonts</dir><cachedir>$work/fontconfig/cache</cachedir></fontconfig>" \
        >"$work/fontconfig/fonts.conf"
    export FONTCONFIG_FILE="$work/fontconfig/fonts.conf"

    # A persistent server, its output detached: a wineserver that inherits ctest's pipes keeps
    # them open and ctest waits for it forever.
    mkdir -p "$WINEPREFIX"
    wineserver -p </dev/null >/dev/null 2>&1
    echo "Preparing a Wine prefix in $WINEPREFIX ..."
    if ! timeout 180 wineboot -i </dev/null >"$work/wineboot.log" 2>&1; then
        echo "wineboot failed:"; cat "$work/wineboot.log"; exit 1
    fi
    if [[ -d /usr/share/wine/fonts ]]; then
        cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    fi
}

# Ends every Wine process of the throwaway prefix, then the prefix itself.
vo_wine_cleanup() {
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
    [[ -n "${vo_wine_x_pid:-}" ]] && kill "$vo_wine_x_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$vo_wine_work"
}
