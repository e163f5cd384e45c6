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
pids=()
passed=0
failed=0

cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Waits up to $1 tenths of a second for the command to succeed.
wait_for() {
    local tenths=$1
    shift
    for ((i = 0; i < tenths; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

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

# --- the display and the tray host
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for 100 test -s "$work/display" || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true \
    --transparent false >"$work/trayer.log" 2>&1 &
pids+=($!)
tray_panel() { xwininfo -root -tree | grep '("panel" "trayer")'; }
wait_for 100 tray_panel >/dev/null || { echo "trayer did not start"; exit 1; }

# --- the sample plan service
"$build/mirvel-sample-service" --port 0 >"$work/service.out" &
pids+=($!)
wait_for 100 grep -q '^port ' "$work/service.out" || { echo "service did not start"; exit 1; }
port=$(sed -n 's/^port //p' "$work/service.out")

export APPDATA="$work/appdata" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export MIRVEL_PLAN_SERVICE="http://127.0.0.1:$port"
export QTWEBENGINE_DISABLE_SANDBOX=1 QT_QPA_PLATFORM=xcb
mkdir -p "$APPDATA"
ini="$APPDATA/mirvel.ini"

start_program() {
    "$build/mirvel" >"$work/mirvel.log" 2>&1 &
    program=$!
    pids+=("$program")
}
ini_has() { grep -qx "$1" "$ini" 2>/dev/null; }
# The program's window inside trayer's panel, however deep trayer nests it.
tray_icon_line() {
    xwininfo -root -tree | awk '
        /\("panel" "trayer"\)/ { match($0, /^ */); depth = RLENGTH; inside = 1; next }
        inside { match($0, /^ */); if (RLENGTH <= depth) inside = 0 }
        inside && /\("mirvel" "mirvel"\)/ { print; exit }'
}
icon_in_tray() { [ -n "$(tray_icon_line)" ]; }
icon_center() {
    local geo
    geo=$(tray_icon_line | grep -o '[0-9]*x[0-9]*+[0-9-]*+[0-9-]*  +[0-9-]*+[0-9-]*')
    local size=${geo%%+*} abs=${geo##* +}
    local w=${size%x*} h=${size#*x} x=${abs%+*} y=${abs#*+}
    echo "$((x + w / 2)) $((y + h / 2))"
}
window_visible() { xdotool search --onlyvisible --name '^Mirvel$' >/dev/null 2>&1; }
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
