# Sourced by the Windows checks: a folder of the check's own ($work), and a
# display of its own with a window manager, all gone when the check ends
# (with the Wine server of its prefix).
#   start_desktop FIRST LAST   an X server on the first free display number
#                              between FIRST and LAST, with openbox
work=$(mktemp -d)
pids=()
cleanup() {
    wineserver -k 2>/dev/null || true
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

start_desktop() {
    local number
    for number in $(seq "$1" "$2"); do
        [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] || break
    done
    export DISPLAY=:$number
    Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
    openbox >/dev/null 2>&1 &
    pids+=($!)
}
