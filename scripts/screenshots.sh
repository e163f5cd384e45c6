#!/usr/bin/env bash
# Takes the README's pictures under a window manager with a docked tray: the
# main window risen from the tray in each built-in theme, and the options
# dialog in its frame, against the sample plan service. A picture is taken
# once the screen has stopped changing, so no half-painted window is caught.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh xvfb trayer xdotool imagemagick x11-utils --lean openbox >/dev/null
build=$(pwd)/build
work=$(mktemp -d /tmp/mirvel-shots-XXXXXX)
source tests/e2e/session.sh
trap session_cleanup EXIT
start_display && start_wm && no_bus && start_tray && start_service || exit 1
prepare_program
mkdir -p docs

# Shoots a part of the screen, WIDTHxHEIGHT+X+Y, once two shots in a row
# are the same.
shoot_still() {
    local attempt
    for attempt in $(seq 1 50); do
        import -window root -crop "$2" "$work/a.png" 2>/dev/null
        import -window root -crop "$2" "$work/b.png" 2>/dev/null
        cmp -s "$work/a.png" "$work/b.png" && { mv "$work/b.png" "docs/$1.png"; return 0; }
    done
    echo "the screen did not settle for $1" >&2
    return 1
}
# x y width height of a window, its frame included.
frame_of() {
    local extents
    # xwininfo without a window would wait for a click.
    [ -n "$1" ] || return 1
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -o '= .*' | tr -d '=,')
    xwininfo -id "$1" | awk -v e="${extents:-0 0 0 0}" '
        /Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
        /Width:/ {w = $2} /Height:/ {h = $2}
        END {split(e, f, " "); print x - f[1], y - f[3], w + f[1] + f[2], h + f[3] + f[4]}'
}
risen() {
    local x y w h
    read -r x y w h < <(frame_of "$(main_window)" 2>/dev/null) || return 1
    [ -n "$h" ] && [ "$((y + h))" = "$iy" ]
}
menu_shown() { [ "$(xdotool search --onlyvisible --classname mirvel 2>/dev/null | wc -l)" -ge 3 ]; }
options_window() { xdotool search --onlyvisible --name '^Optionen$' 2>/dev/null | head -n1; }

for theme in 0 1 2 3; do
    printf '[prefs]\nopens=0\ntheme=%s\n' "$theme" >"$ini"
    start_program
    wait_for 300 icon_in_tray || exit 1
    # The first plan is there once it is saved for the next start.
    wait_for 300 test -s "$XDG_CACHE_HOME/mirvel/plan.cache"
    point_at_icon
    wait_for 100 risen || { echo "the window did not rise" >&2; exit 1; }
    # The window and the tray below it, to the screen's right edge.
    read -r x y w h < <(frame_of "$(main_window)")
    shoot_still "theme-$theme" "$((1280 - x))x$((800 - y))+$x+$y"
    if [ "$theme" = 0 ]; then
        xdotool click 3
        wait_for 50 menu_shown
        # From the bottom: "Programm beenden", "Programm mit Windows starten",
        # "Optionen..."
        xdotool key Up Up Up Return
        wait_for 50 eval '[ -n "$(options_window)" ]'
        # The plan window sinks once the pointer has left it.
        xdotool mousemove 100 100
        wait_for 100 eval '[ -z "$(main_window)" ]'
        read -r x y w h < <(frame_of "$(options_window)")
        shoot_still options "${w}x${h}+$x+$y"
        xdotool key Escape
    fi
    kill "$program"
    wait "$program" 2>/dev/null
done
ls -la docs/*.png
