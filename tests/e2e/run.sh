#!/usr/bin/env bash
# End-to-end scenarios: the real program under Xvfb with trayer as the tray
# host, driven with xdotool as a user would, checked through what it writes
# and shows. Usage: run.sh BUILD_DIR
set -uo pipefail

build=$(cd "${1:?build folder}" && pwd)
work=$(mktemp -d /tmp/mirvel-e2e-XXXXXX)
# Screenshots stay in the build folder for a look after the run.
artifacts="$build/e2e"
mkdir -p "$artifacts"
source "$(dirname "$0")/session.sh"
trap session_cleanup EXIT
start_display || exit 1
start_tray || exit 1
start_service || exit 1
prepare_program

passed=0
failed=0
check() {
    local name=$1
    shift
    if "$@"; then
        echo "ok: $name"
        passed=$((passed + 1))
    else
        echo "FAILED: $name"
        failed=$((failed + 1))
        import -window root "$artifacts/failure-${name// /-}.png" 2>/dev/null
    fi
}

ini_has() { grep -qx "$1" "$ini" 2>/dev/null; }
icon_center() {
    local geo
    geo=$(tray_icon_line | grep -o '[0-9]*x[0-9]*+[0-9-]*+[0-9-]*  +[0-9-]*+[0-9-]*')
    local size=${geo%%+*} abs=${geo##* +}
    local w=${size%x*} h=${size#*x} x=${abs%+*} y=${abs#*+}
    echo "$((x + w / 2)) $((y + h / 2))"
}
main_window() { xdotool search --onlyvisible --name '^Mirvel$' 2>/dev/null | head -n1; }
window_visible() { [ -n "$(main_window)" ]; }
no_taskbar_entry() { xprop -id "$(main_window)" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_UTILITY; }
program_gone() { ! kill -0 "$program" 2>/dev/null; }
open_tray_menu() {
    read -r ix iy < <(icon_center)
    xdotool mousemove "$ix" "$iy" click 3
    sleep 0.8
}

# --- first start: the configuration is created and the icon enters the tray
start_program
check "first start stores the default interval" wait_for 200 ini_has "int=1800000"
check "first start marks the welcome as shown" wait_for 50 ini_has "opens=0"
check "the icon sits in the tray" wait_for 100 icon_in_tray
check "the window stays hidden at start" eval '! window_visible'

# --- pointing at the icon shows the window
read -r ix iy < <(icon_center)
xdotool mousemove "$ix" "$iy"
sleep 0.3
xdotool mousemove -- $((ix - 1)) "$iy"
check "pointing at the icon shows the window" wait_for 50 window_visible
import -window root "$artifacts/window.png" 2>/dev/null
check "the window has no taskbar entry" no_taskbar_entry

# --- the panel's close button hides it again
eval "$(xdotool getwindowgeometry --shell "$(main_window)")"
xdotool mousemove $((X + WIDTH - 4 - 9)) $((Y + 14)) click 1
check "the close button hides the window" wait_for 50 eval '! window_visible'

# --- a restarted tray host gets the icon back
kill "$tray_pid"
wait_for 50 eval '! tray_panel'
start_tray
check "the icon returns when the tray host restarts" wait_for 100 icon_in_tray

# --- the interval menu: "Automatisch aktualisieren", "5 min"
open_tray_menu
xdotool key Down Down Down Right
sleep 0.4
xdotool key Down Down Down Return
check "choosing 5 min stores 300000" wait_for 50 ini_has "int=300000"

# --- "Programm beenden"
open_tray_menu
xdotool key Up Return
check "the program ends" wait_for 100 program_gone
check "the interval is kept" ini_has "int=300000"
check "the icon leaves the tray" wait_for 50 eval '! icon_in_tray'

echo "e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
