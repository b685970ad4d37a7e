# Sourced by the scripts that install what Cantrel needs from Debian's
# packages. install_missing installs those of its arguments that are missing
# and says what it does; another apt-get (unattended upgrades on a fresh
# machine) may hold the package lock, which it waits for, ten minutes at most.

# apt-get with ARGS, its output kept unless it fails. A held lock is waited
# for, saying so once.
apt_get_waiting() {
    local as_root=() deadline=$((SECONDS + 600)) said=0 output
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    while :; do
        if output=$("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
            apt-get -o DPkg::Lock::Timeout=10 "$@" 2>&1); then
            return 0
        fi
        # "apt-get update" takes the lists' lock without waiting at all.
        if grep -qE "Could not get lock|Unable to lock" <<<"$output" && [ "$SECONDS" -lt "$deadline" ]; then
            if [ "$said" -eq 0 ]; then
                echo "Waiting for the package lock: another apt-get holds it (unattended upgrades?)." >&2
                said=1
            fi
            sleep 5
            continue
        fi
        printf '%s\n' "$output" >&2
        return 1
    done
}

install_missing() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    echo "Installing: ${missing[*]}"
    if ! apt_get_waiting update -qq || ! apt_get_waiting install -y -qq --no-install-recommends "${missing[@]}"; then
        echo "apt-get could not install: ${missing[*]}" >&2
        return 1
    fi
}
