#!/usr/bin/env bash
# Takes the README's pictures: the main window in each built-in theme and
# the options dialog, in a virtual session against the sample plan service.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh xvfb trayer xdotool imagemagick x11-utils >/dev/null
build=$(pwd)/build
work=$(mktemp -d /tmp/mirvel-shots-XXXXXX)
source tests/e2e/session.sh
trap session_cleanup EXIT
start_display && start_tray && start_service || exit 1
prepare_program
mkdir -p docs

shoot_window() {
    local name=$1 w
    w=$(xdotool search --onlyvisible --name "$2" | head -n1)
    [ -n "$w" ] && import -window "$w" "docs/$name.png"
}

for theme in 0 1 2 3; do
    printf '[prefs]\nopens=0\ntheme=%s\n' "$theme" >"$ini"
    start_program
    wait_for 300 icon_in_tray
    sleep 2
    point_at_icon
    sleep 2
    shoot_window "theme-$theme" '^Mirvel$'
    if [ "$theme" = 0 ]; then
        xdotool click 3
        sleep 0.8
        xdotool key Up Up Up Return
        sleep 1
        shoot_window options '^Optionen'
        xdotool key Escape
    fi
    kill "$program"
    wait "$program" 2>/dev/null
done
ls -la docs/*.png
