# Running apt from the scripts (scripts/install-deps.sh, scripts/win-deps-common.sh). Source it;
# it defines:
#   vo_sudo CMD...     runs CMD as root (sudo when not root)
#   vo_apt ARGS...     apt-get ARGS as root, waiting while another apt or dpkg holds the lock

vo_sudo() {
    if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

# apt refuses while another apt/dpkg holds the lock: wait and retry then; fail on other errors.
vo_apt() {
    local attempt log
    log=$(mktemp)
    for attempt in $(seq 1 60); do
        if vo_sudo env DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>&1 | tee "$log" >&2; then
            rm -f "$log"
            return 0
        fi
        grep -qiE 'could not get lock|unable to acquire' "$log" || break
        echo "apt is busy (attempt $attempt); retrying in 5 s..." >&2
        sleep 5
    done
    rm -f "$log"
    return 1
}
