# Sourced by scripts/test-wine.sh and bench/wine.sh: `vo_wine_prefix WORK` makes a throwaway
# 64-bit Wine prefix in WORK (removed with every Wine process of it on exit), starts a private
# Xvfb when there is no DISPLAY, limits Wine to Windows-like fonts (Wine's own and outline faces
# standing in for Windows' own, see vo_wine_fonts) and keeps one wineserver running for the
# caller's programs.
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
    vo_wine_fonts
}

# Wine's own faces have no pictographs and draw thin letters clipped. Outline faces from Debian
# stand in for the Windows ones the program asks for, under their Windows names (Wine's font
# replacements); Symbola lacks ＋ and 🧹, which Qt's fallback finds in the last two. Each face is
# registered the way Windows lists its fonts: Qt's FreeType engine loads only fonts listed there.
vo_wine_fonts() {
    local faces=(
        # package              file                                                  full name
        "fonts-symbola         /usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf Symbola"
        "fonts-noto-core       /usr/share/fonts/truetype/noto/NotoSans-Regular.ttf    Noto Sans Regular"
        "fonts-noto-core       /usr/share/fonts/truetype/noto/NotoSans-Bold.ttf       Noto Sans Bold"
        "fonts-noto-core       /usr/share/fonts/truetype/noto/NotoSans-Italic.ttf     Noto Sans Italic"
        "fonts-noto-core       /usr/share/fonts/truetype/noto/NotoSans-BoldItalic.ttf Noto Sans Bold Italic"
        "fonts-dejavu-core     /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf    DejaVu Sans Mono"
        "fonts-dejavu-core     /usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf DejaVu Sans Mono Bold"
        "fonts-droid-fallback  /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf Droid Sans Fallback"
        "fonts-unifont         /usr/share/fonts/opentype/unifont/unifont_upper.otf    Unifont Upper")
    local reg="$vo_wine_work/fonts.reg" missing=() face package file name
    printf '%s\r\n' 'REGEDIT4' '' \
        '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\Fonts]' >"$reg"
    for face in "${faces[@]}"; do
        read -r package file name <<<"$face"
        if [[ -f $file ]]; then
            cp "$file" "$WINEPREFIX/drive_c/windows/Fonts/"
            printf '"%s (TrueType)"="%s"\r\n' "$name" "${file##*/}" >>"$reg"
        else
            missing+=("$package")
        fi
    done
    if [[ ${#missing[@]} -gt 0 ]]; then
        echo "wine-prefix.sh: no $(printf '%s\n' "${missing[@]}" | sort -u | xargs)" \
            "(scripts/install-deps.sh --tests): the Windows program draws boxes for some symbols" >&2
    fi
    printf '%s\r\n' '' '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
        '"Segoe UI"="Noto Sans"' '"Segoe UI Emoji"="Symbola"' '"Segoe UI Symbol"="Symbola"' \
        '"Consolas"="DejaVu Sans Mono"' '"MS UI Gothic"="Droid Sans Fallback"' \
        '"Arial Unicode MS"="Unifont Upper"' >>"$reg"
    if ! wine regedit /S "Z:${reg//\//\\}" </dev/null >"$vo_wine_work/regedit.log" 2>&1; then
        echo "wine-prefix.sh: the fonts could not be registered:" >&2
        cat "$vo_wine_work/regedit.log" >&2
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
