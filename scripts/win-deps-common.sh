# Shared by the scripts that cross-build Windows libraries from Debian's source packages
# (scripts/build-qt-mingw.sh, scripts/build-simdjson-mingw.sh). Source it; it defines:
#   vo_cache_root             per-machine cache folder, outside the checkout
#   vo_step N TOTAL TEXT      prints a numbered step and remembers it for the failure message
#   vo_fail TEXT              prints which step failed and why, exits 1
#   vo_sudo, vo_apt           from scripts/apt-common.sh
#   vo_enable_source_packages adds deb-src entries for the machine's own suites, once
#   vo_fetch_source PKG DIR [VERSION]  unpacks Debian's source of PKG under DIR, prints its path
#   vo_source_version PKG     the version of PKG's source in the archive

source "$(dirname "${BASH_SOURCE[0]}")/apt-common.sh"

vo_cache_root="${VO_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vantorix-ostrelo/mingw}"
vo_current_step=""
vo_script_name="$(basename "$0")"

vo_step() {
    vo_current_step="$3"
    printf '%s: [%s/%s] %s\n' "$vo_script_name" "$1" "$2" "$3"
}

vo_fail() {
    printf '%s: FAILED at step "%s": %s\n' "$vo_script_name" "$vo_current_step" "$1" >&2
    exit 1
}

# Source packages come from the same suites as the machine's binary packages: every enabled
# "Types: deb" stanza (deb822) or "deb" line gets a deb-src twin in a file of our own.
vo_enable_source_packages() {
    if apt-get indextargets 2>/dev/null | grep -q '^Created-By: Sources'; then return 0; fi
    local out=/etc/apt/sources.list.d/vantorix-ostrelo-src.sources
    local tmp
    tmp=$(mktemp)
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [[ -f "$f" && "$f" != "$out" ]] || continue
        # Keep only stanzas whose Types include deb; rewrite Types to deb-src.
        awk 'BEGIN { RS=""; ORS="\n\n" }
             /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ {
                 gsub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f" >>"$tmp"
    done
    if [[ -f /etc/apt/sources.list ]]; then
        local list=/etc/apt/sources.list.d/vantorix-ostrelo-src.list
        grep -E '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list |
            sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' | vo_sudo tee "$list" >/dev/null
    fi
    if [[ -s "$tmp" ]]; then vo_sudo cp "$tmp" "$out"; fi
    rm -f "$tmp"
    vo_apt update -q || return 1
    apt-get indextargets 2>/dev/null | grep -q '^Created-By: Sources'
}

vo_source_version() {
    apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2; exit }'
}

# Unpacks the source once per version; later calls reuse it.
vo_fetch_source() {
    local pkg=$1 dir=$2 version=${3:-}
    [[ -n "$version" ]] || version=$(vo_source_version "$pkg")
    [[ -n "$version" ]] || return 1
    local dest="$dir/$pkg-$version"
    if [[ ! -f "$dest/.unpacked" ]]; then
        rm -rf "$dest" "$dest.tmp"
        mkdir -p "$dest.tmp"
        (cd "$dest.tmp" && apt-get source -q --download-only "$pkg=$version" >&2 &&
            dpkg-source --no-check -x ./*.dsc src >&2) || return 1
        mv "$dest.tmp/src" "$dest" && rm -rf "$dest.tmp" && touch "$dest/.unpacked"
    fi
    echo "$dest"
}
