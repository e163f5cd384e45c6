#!/usr/bin/env bash
# The tray scenarios once more with a tray host that speaks
# StatusNotifierItem: the notification area of xfce4-panel, under openbox,
# on a private session bus. The host tells no icon geometry, so a left click
# on the icon is what brings the window. Usage: status_notifier.sh BUILD_DIR
set -uo pipefail

build=$(cd "${1:?build folder}" && pwd)
work=$(mktemp -d /tmp/mirvel-e2e-XXXXXX)
artifacts="$build/e2e/status-notifier"
mkdir -p "$artifacts"
source "$(dirname "$0")/session.sh"
trap session_cleanup EXIT
start_display || exit 1
start_wm || exit 1
start_service || exit 1
prepare_program
# The panel's settings service starts on the bus with the bus's environment,
# so the bus starts after the configuration folders are set.
panel_config="$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
mkdir -p "$panel_config"
cp "$(dirname "$0")/xfce4-panel.xml" "$panel_config/"
start_bus || exit 1
NO_AT_BRIDGE=1 xfce4-panel >"$work/panel.log" 2>&1 &
pids+=($!)
# A program started before the watcher would take the embedded icon.
wait_for 300 bus_has org.kde.StatusNotifierWatcher || { echo "xfce4-panel has no watcher"; exit 1; }

source "$(dirname "$0")/checks.sh"

# The bus names of the registered StatusNotifierItems, one per line.
registered_items() {
    dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
        org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
        string:RegisteredStatusNotifierItems 2>/dev/null | grep -o '":[0-9.]*' | tr -d '"'
}
bus_name_pid() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" 2>/dev/null | awk '/uint32/ {print $2}'
}
registered_as_item() {
    local name
    for name in $(registered_items); do
        [ "$(bus_name_pid "$name")" = "$program" ] && return 0
    done
    return 1
}
# The embedded icon would be a shown window of the program's own.
no_embedded_icon() { [ -z "$(xdotool search --onlyvisible --classname mirvel 2>/dev/null)" ]; }

# The middle of the panel's notification area, where the only icon sits.
icon_center() {
    local w
    w=$(xwininfo -root -tree | awk '/"wrapper-2.0": \("wrapper-2.0"/ && / [0-9]+x[0-9]+\+0\+0 / {print $1}' | tail -n1)
    win_info "$w" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
        /Width:/ {w = $2} /Height:/ {h = $2} END {print x + int(w / 2), y + int(h / 2)}'
}
click_icon() {
    read -r ix iy < <(icon_center)
    xdotool mousemove "$ix" "$iy" click "$1"
}
# The panel draws the program's menu itself, in a popup window of its own.
panel_menu_open() {
    local w info
    for w in $(xdotool search --onlyvisible --classname 'wrapper-2.0|xfce4-panel' 2>/dev/null); do
        info=$(win_info "$w" -all 2>/dev/null) || continue
        grep -q 'Override Redirect State: yes' <<<"$info" &&
            [ "$(awk '/Width:/ {print $2}' <<<"$info")" -gt 100 ] && return 0
    done
    return 1
}

# A right click on the icon, until the panel's menu shows. Now and then the
# panel shows only its tooltip; what else came up then goes first.
open_panel_menu() {
    local attempt
    for attempt in 1 2 3; do
        click_icon 3
        wait_for 50 panel_menu_open && return 0
        xdotool key Escape mousemove 300 700
        wait_for 100 eval '! window_visible'
    done
    return 1
}

printf '[prefs]\nopens=0\n' >"$ini"
start_program
check "the program registers as a StatusNotifierItem" wait_for 150 registered_as_item
check "and shows no embedded icon" no_embedded_icon

# --- a left click counts as the pointer reaching the icon
click_icon 1
check "a left click on the icon shows the window" wait_for 50 window_visible
check "risen onto the line of the click" wait_for 50 eval '[ "$(( $(window_top) + 610 ))" = "$iy" ]'
import -window root "$artifacts/window.png" 2>/dev/null
xdotool mousemove 300 400
check "leaving it lets it sink out of sight" wait_for 100 eval '! window_visible'

# --- the menu, drawn by the panel: "Automatisch aktualisieren", "5 min"
check "a right click opens the menu" open_panel_menu
xdotool key Down Down Down Right Down Down Down Return
check "choosing 5 min from the panel's menu stores 300000" wait_for 50 ini_has "int=300000"

# --- a panel at the top: the window drops down from the line of the click
xfconf-query -c xfce4-panel -p /panels/panel-1/position -s 'p=6;x=0;y=0'
wait_for 100 eval 'read -r ix iy < <(icon_center); [ "$iy" -lt 400 ]'
click_icon 1
check "from a panel at the top the window drops down" \
    wait_for 100 eval '[ "$(window_top)" = "$((iy + 1))" ]'
import -window root "$artifacts/window-top.png" 2>/dev/null
xdotool mousemove 300 700
check "and goes back up out of sight" wait_for 100 eval '! window_visible'

# --- "Programm beenden", the menu's last item
open_panel_menu
xdotool key Up Return
check "the program ends from the panel's menu" wait_for 100 program_gone
check "the interval is kept" ini_has "int=300000"

checks_done "e2e status notifier"
