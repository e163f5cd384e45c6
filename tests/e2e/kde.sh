#!/usr/bin/env bash
# The program on KDE Plasma: KWin on its virtual backend, natively on Wayland
# without X11, with plasmashell's panel and its system tray as the
# StatusNotifierItem host and its notification server, all on a private
# session bus. KWin offers no virtual input: the tray's clicks are what
# Plasma sends over the bus (Activate for a left click; the item's Event
# from the menu it draws), the window lists come from a script run inside
# KWin, the pictures from KWin's screenshot interface. As root: KWin's file
# capability keeps it from starting there, a copy without it runs.
# Usage: kde.sh BUILD_DIR
set -uo pipefail

build=$(cd "${1:?build folder}" && pwd)
for tool in kwin_wayland plasmashell dbus-daemon dbus-send dbus-monitor /usr/bin/python3 convert; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/mirvel-e2e-XXXXXX)
artifacts="$build/e2e/kde"
mkdir -p "$artifacts"
source "$here/session.sh"
# What the bus started for the session (kded, the activity manager, a
# splash's waiter that would wait on a bus gone for ever) ends with it.
end_session_services() {
    local process
    for process in /proc/[0-9]*; do
        grep -qszx "XDG_RUNTIME_DIR=$work/run" "$process/environ" && kill "${process#/proc/}" 2>/dev/null
    done
}
trap 'end_session_services; session_cleanup' EXIT

# KWin and the task manager find the window's program and its icon by its
# desktop entry.
prepare_desktop_user
cp /usr/bin/kwin_wayland "$work/bin/"
display=mirvel-kde

user=$(id -un)
session_environment() {
    environment=(PATH="$work/bin:/usr/bin:/bin" HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
        XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
        XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true
        KDE_SESSION_VERSION=5 WAYLAND_DISPLAY="$display" DBUS_SESSION_BUS_ADDRESS="${bus:-}")
}
source "$here/session_user.sh"
# Plasma's own programs are of Qt 5, which takes X11 unless told, as the
# Plasma session tells them; the bus starts the services (kded, the
# activity manager) in its environment.
plasma=(env QT_QPA_PLATFORM=wayland)
start_as_user "$work/bus" "${plasma[@]}" dbus-daemon --session --nofork --print-address
wait_for 100 grep -qs '^unix:' "$work/bus" || { echo "dbus-daemon did not start"; exit 1; }
bus=$(grep -m1 '^unix:' "$work/bus")
bus_has() {
    as_user dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
# The pictures are asked for by a test, not by a program of the desktop.
start_as_user "$work/kwin.log" env KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 kwin_wayland \
    --virtual --width 1280 --height 800 --socket "$display" --no-lockscreen --no-global-shortcuts
wait_for 200 bus_has org.kde.KWin || { echo "kwin_wayland did not start"; cat "$work/kwin.log"; exit 1; }
start_as_user "$work/plasma.log" "${plasma[@]}" plasmashell --no-respawn
# The tray's watcher (kded's) and the notification server (the shell's).
wait_for 300 eval 'bus_has org.kde.StatusNotifierWatcher && bus_has org.freedesktop.Notifications' ||
    { echo "plasmashell did not start its tray"; cat "$work/plasma.log"; exit 1; }

watch_notifications
start_service --release 9 || exit 1

source "$here/checks.sh"
source "$here/tray_item.sh"
take_picture() { as_user /usr/bin/python3 "$here/kwin_picture.py" "$1"; }

# A script run inside KWin, whose lines come out in KWin's log behind a tag
# of their own (callers take its output in a subshell, so no counter of the
# script's could tell one run from the next); its output, the tag taken off.
kwin_script() {
    local tag="mirvel-e2e-$(date +%s%N)" id
    local file="$work/$tag.js"
    { echo "const tag = '$tag';"; cat; echo 'print(tag + " end");'; } >"$file"
    id=$(as_user dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
        org.kde.kwin.Scripting.loadScript "string:$file" "string:$tag" | awk '/int32/ {print $2}')
    [ -n "$id" ] || return 1
    as_user dbus-send --session --print-reply --dest=org.kde.KWin "/$id" org.kde.kwin.Script.run >/dev/null
    wait_for 50 grep -q "^js: $tag end" "$work/kwin.log"
    as_user dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
        org.kde.kwin.Scripting.unloadScript "string:$tag" >/dev/null
    sed -n "s/^js: $tag //p" "$work/kwin.log" | grep -vx end
}
# The windows as KWin has them, a JSON line each.
windows() {
    kwin_script <<'EOF'
for (const w of workspace.clientList()) {
    const g = w.frameGeometry;
    print(tag + " " + JSON.stringify({caption: w.caption, desktopFile: w.desktopFileName,
        x: g.x, y: g.y, width: g.width, height: g.height, active: w === workspace.activeClient}));
}
EOF
}
plan_view() { windows | grep '"caption":"Mirvel"'; }
window_shown() { [ -n "$(plan_view)" ]; }
window_gone() { [ -z "$(plan_view)" ]; }
window_focused() { plan_view | grep -q '"active":true'; }
# The user turns to the desktop.
focus_desktop() {
    kwin_script <<'EOF' >/dev/null
workspace.activeClient = workspace.clientList().find(w => w.desktopWindow);
EOF
}

start_as_user "$work/mirvel.log" env APPDATA="$work/appdata" \
    MIRVEL_PLAN_SERVICE="$MIRVEL_PLAN_SERVICE" MIRVEL_VERSION_URL="$MIRVEL_VERSION_URL" mirvel
program=$started
echo "e2e: KDE Plasma"

check "the program registers its icon with Plasma's watcher" wait_for 150 eval '[ -n "$(item)" ]'
check "and shows no window at the start" window_gone
check "a newer release is told as a notification with a download button" \
    wait_for 200 notified 'string "Downloaden"'
check "and not as a window" window_gone

# --- a left click on the icon (Plasma's Activate) shows the window where
# KWin places it; a second one puts it away
click_icon Activate
check "a click on the icon shows the window" wait_for 100 window_shown
# A frame of KWin's would make the window larger than its own size.
check "at its size, without a frame, with the focus" \
    wait_for 100 eval 'plan_view | grep -q "\"width\":434,\"height\":610,\"active\":true"'
check "wholly on the screen" eval 'plan_view | /usr/bin/python3 -c "
import json, sys
w = json.loads(sys.stdin.readline())
sys.exit(not (w[\"x\"] >= 0 and w[\"y\"] >= 0 and w[\"x\"] + w[\"width\"] <= 1280 and w[\"y\"] + w[\"height\"] <= 800))"'
# The task manager lists every window Qt makes on Wayland; there it is the
# program of its desktop entry, with its name and icon.
check "known to KWin as the program of its desktop entry" \
    eval 'plan_view | grep -q "\"desktopFile\":\"mirvel\""'
take_picture "$artifacts/window.png"
click_icon Activate
check "a second click on the icon puts it away" wait_for 100 window_gone

# --- turning to something else puts it away
click_icon Activate
wait_for 100 window_focused
focus_desktop
check "the focus going to the desktop puts it away" wait_for 100 window_gone

# --- Plasma draws the exported menu itself: its first item is the way to
# the plan, and then the way to put it away
check "the menu's first item reads \"Anzeigen\" while the window is down" \
    eval '[ "$(menu_item _Anzeigen)" ]'
choose_from_menu _Anzeigen
check "choosing it shows the window" wait_for 100 window_shown
check "the first item then reads \"Ausblenden\"" eval '[ "$(menu_item _Ausblenden)" ]'
choose_from_menu _Ausblenden
check "and choosing it puts the window away" wait_for 100 window_gone
check_refresh_and_end_from_menu

checks_done "e2e kde"
