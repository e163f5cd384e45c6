#!/usr/bin/env bash
# The program on a Wayland desktop: sway on its headless backend with swaybar
# as the StatusNotifierItem tray, dunst as the notification server, all on a
# private session bus and without XWayland, so that the program can only run
# natively. swaybar's clicks are what it sends over the bus (Activate,
# ContextMenu), the keys come from a virtual keyboard (wtype), the pictures
# from grim. sway refuses to run as root: as root, every piece of the session
# runs as the user nobody. Usage: wayland.sh BUILD_DIR
set -uo pipefail

build=$(cd "${1:?build folder}" && pwd)
for tool in sway swaybar swaymsg wtype grim dunst dbus-daemon /usr/bin/python3; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d /tmp/mirvel-e2e-XXXXXX)
artifacts="$build/e2e/wayland"
mkdir -p "$artifacts"
source "$(dirname "$0")/session.sh"
trap session_cleanup EXIT

user=$(id -un)
[ "$(id -u)" = 0 ] && user=nobody
# The session's own folders, the user's: runtime, home, configuration.
chmod 755 "$work"
mkdir -p "$work/run" "$work/home" "$work/config/sway" "$work/appdata" "$work/bin"
chmod 700 "$work/run"
# Where the user may read the program: the build folder may be closed to it.
cp "$build/mirvel" "$work/bin/"
chmod 755 "$work/bin" "$work/bin/mirvel"
cat >"$work/config/sway/config" <<'EOF'
output HEADLESS-1 resolution 1280x800
xwayland disable
bar {
    position bottom
    tray_output *
}
EOF
ini="$work/appdata/mirvel.ini"
# Alerts as notices, so that the alert has to find its way to the server.
printf '[prefs]\nopens=0\nF5=2\n' >"$ini"
chown -R "$user" "$work/run" "$work/home" "$work/config" "$work/appdata"

# The session's environment: only what is there, since sway takes an empty
# SWAYSOCK for the place of its own.
session_environment() {
    environment=(PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
        XDG_CONFIG_HOME="$work/config")
    [ -n "${bus:-}" ] && environment+=(DBUS_SESSION_BUS_ADDRESS="$bus")
    [ -n "${wayland_display:-}" ] && environment+=(WAYLAND_DISPLAY="$wayland_display")
    [ -n "${swaysock:-}" ] && environment+=(SWAYSOCK="$swaysock")
}
source "$(dirname "$0")/session_user.sh"

user_command dbus-daemon --session --nofork --print-address
"${cmd[@]}" >"$work/bus" 2>"$work/dbus.log" &
pids+=($!)
wait_for 100 test -s "$work/bus" || { echo "dbus-daemon did not start"; exit 1; }
bus=$(head -n1 "$work/bus")

start_as_user "$work/sway.log" env WLR_BACKENDS=headless WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 sway -c "$work/config/sway/config"
sway_ready() {
    swaysock=$(ls "$work"/run/sway-ipc.*.sock 2>/dev/null | head -n1)
    wayland_display=$(cd "$work/run" && ls wayland-* 2>/dev/null | grep -v lock | head -n1)
    [ -n "$swaysock" ] && [ -n "$wayland_display" ] && as_user swaymsg -t get_version >/dev/null 2>&1
}
wait_for 100 sway_ready || { echo "sway did not start"; cat "$work/sway.log"; exit 1; }
bus_has() {
    as_user dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
wait_for 100 bus_has org.kde.StatusNotifierWatcher || { echo "swaybar has no watcher"; exit 1; }
# A keyboard all along, as a real seat has: else the seat would gain one
# with each wtype and lose it when wtype ends, and the window would lose the
# keyboard with it.
start_as_user "$work/keyboard.log" wtype -s 86400000
start_as_user "$work/dunst.log" dunst
wait_for 100 bus_has org.freedesktop.Notifications || { echo "dunst did not start"; exit 1; }
watch_notifications
# A release newer than the program's, so that the update notice comes.
start_service --release 9 || exit 1

source "$(dirname "$0")/checks.sh"
source "$(dirname "$0")/tray_item.sh"
take_picture() {
    as_user grim "$work/home/picture.png" && cp "$work/home/picture.png" "$1"
}

# The program's windows as sway has them, one line each:
# "name shell width height border focused".
views() {
    as_user swaymsg -t get_tree 2>/dev/null | /usr/bin/python3 -c '
import json, sys
def walk(node):
    if node.get("app_id") == "mirvel" or (node.get("window_properties") or {}).get("class") == "mirvel":
        r = node["rect"]
        print(node.get("name"), node.get("shell"), r["width"], r["height"], node.get("border"),
              node.get("focused"))
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))'
}
plan_view() { views | grep '^Mirvel '; }
window_shown() { [ -n "$(plan_view)" ]; }
window_gone() { [ -z "$(plan_view)" ]; }
window_focused() { [ "$(plan_view | awk '{print $6}')" = True ]; }

key() { as_user wtype "$@"; }

start_as_user "$work/mirvel.log" env APPDATA="$work/appdata" XDG_DATA_HOME="$work/home/data" \
    XDG_CACHE_HOME="$work/home/cache" MIRVEL_PLAN_SERVICE="$MIRVEL_PLAN_SERVICE" \
    MIRVEL_VERSION_URL="$MIRVEL_VERSION_URL" "$work/bin/mirvel"
program=$started

check "the program registers its icon with swaybar's watcher" wait_for 150 eval '[ -n "$(item)" ]'
check "and shows no window of its own at the start" window_gone
check "a newer release is told as a notification with a download button" \
    wait_for 200 notified 'string "Downloaden"'
check "and not as a window" eval '[ -z "$(views)" ]'

# --- a click on the icon shows the window where sway puts it, borderless,
# floating at its own size, on Wayland itself; a second click takes it away
click_icon Activate
check "a click on the icon shows the window" wait_for 100 window_shown
check "natively, at its size, without a frame, with the focus" \
    wait_for 100 eval '[ "$(plan_view)" = "Mirvel xdg_shell 434 610 csd True" ]'
take_picture "$artifacts/window.png"
key -k Escape
check "Esc puts it away" wait_for 100 window_gone
click_icon Activate
wait_for 100 window_shown
click_icon Activate
check "a second click on the icon puts it away" wait_for 100 window_gone

# --- turning to something else puts it away
click_icon Activate
wait_for 100 window_focused
as_user swaymsg workspace 2 >/dev/null
as_user swaymsg workspace 1 >/dev/null
check "the focus going elsewhere puts it away" wait_for 100 window_gone

# --- the menu: exported over the bus for panels that draw it (the way to
# "Aktualisieren" and "Programm beenden" here); swaybar draws none and asks
# the program on a right click, which draws it inside the window at its
# caption.

# Every window sway makes from here on, an event a line; a change of
# workspace tells that the subscription stands.
start_as_user "$work/windows.log" swaymsg -r -m -t subscribe '["window", "workspace"]'
subscribed() {
    as_user swaymsg workspace 3 >/dev/null
    as_user swaymsg workspace 1 >/dev/null
    grep -q workspace "$work/windows.log"
}
wait_for 50 subscribed
windows_made() { grep -c '"change": *"new"' "$work/windows.log"; }
click_icon ContextMenu
check "a right click on the icon brings the window with its menu" wait_for 100 window_shown
take_picture "$artifacts/menu.png"
# To "Automatisch aktualisieren", into its submenu, down to "5 min".
key -k Down -k Down -k Right -k Down -k Down -k Down -k Return
check "whose keys choose an interval in its submenu" wait_for 100 ini_has "int=300000"
check "the menu is drawn inside the window, not as a window of its own" \
    eval '[ "$(windows_made)" = 1 ]'
check "and the window stays, with the focus" window_focused
click_icon Activate
check "a click on the icon takes it away" wait_for 100 window_gone
check "the menu is exported with its items" eval '[ -n "$(menu_item "Programm _beenden")" ]'
choose_from_menu "A_ktualisieren"
check "the alert of a refresh reaches the notification server" \
    wait_for 100 notified 'string "Aktualisieren erfolgreich"'
check "and no window comes" eval '[ -z "$(views)" ]'
choose_from_menu "Programm _beenden"
check "the menu's \"Programm beenden\" ends the program" wait_for 100 eval '! piece_running "$program"'

checks_done "e2e wayland"
