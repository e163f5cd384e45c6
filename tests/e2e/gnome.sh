#!/usr/bin/env bash
# The program on GNOME: GNOME Shell on its headless backend with one
# virtual monitor, natively on Wayland, on a private session bus with a
# second private bus as its system bus. With `appindicator` the shell has
# the AppIndicator extension, which is how most GNOME users get a tray; its
# clicks are what it sends over the bus (the menu it draws sends the item's
# Event, a double click Activate). Without it there is no tray at all, as on
# a GNOME of its own. Keys come from a remote desktop session of the
# shell's, window lists and pictures from the shell itself.
# Usage: gnome.sh BUILD_DIR [appindicator]
set -uo pipefail

build=$(cd "${1:?build folder}" && pwd)
extension=""
[ "${2:-}" = appindicator ] && extension=ubuntu-appindicators@ubuntu.com
for tool in gnome-shell gjs gsettings dbus-daemon dbus-send dbus-monitor; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
if [ -n "$extension" ] && [ ! -d "/usr/share/gnome-shell/extensions/$extension" ]; then
    echo "skipped: the AppIndicator extension is not installed"
    exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/mirvel-e2e-XXXXXX)
artifacts="$build/e2e/gnome${extension:+-appindicator}"
mkdir -p "$artifacts"
source "$here/session.sh"
trap session_cleanup EXIT

prepare_desktop_user
display=mirvel-gnome

user=$(id -un)
session_environment() {
    environment=(PATH="$work/bin:/usr/bin:/bin" HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
        XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
        XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME WAYLAND_DISPLAY="$display"
        DBUS_SESSION_BUS_ADDRESS="${bus:-}" DBUS_SYSTEM_BUS_ADDRESS="${system_bus:-}")
}
source "$here/session_user.sh"
private_bus() {
    start_as_user "$work/$1" dbus-daemon --session --nofork --print-address
    wait_for 100 grep -qs '^unix:' "$work/$1" || { echo "dbus-daemon did not start"; exit 1; }
}
private_bus bus
bus=$(grep -m1 '^unix:' "$work/bus")
private_bus system-bus
system_bus=$(grep -m1 '^unix:' "$work/system-bus")
[ -n "$extension" ] && as_user gsettings set org.gnome.shell enabled-extensions "['$extension']"
start_as_user "$work/shell.log" gnome-shell --headless --virtual-monitor 1280x800 --wayland \
    --no-x11 --wayland-display "$display"
shell_started() { grep -q "GNOME Shell started" "$work/shell.log"; }
wait_for 200 shell_started || { echo "gnome-shell did not start"; cat "$work/shell.log"; exit 1; }
# The shell ends its start in the overview; a user's first step out of it.
shell_overview() {
    as_user dbus-send --session --print-reply --dest=org.gnome.Shell /org/gnome/Shell \
        org.freedesktop.DBus.Properties."$1" string:org.gnome.Shell string:OverviewActive "${@:2}"
}
left_overview() {
    shell_overview Set variant:boolean:false >/dev/null 2>&1
    shell_overview Get 2>/dev/null | grep -q 'boolean false'
}
wait_for 100 left_overview || { echo "the shell stays in its overview"; exit 1; }
# A keyboard on the seat from the start, as a real seat has one.
mkfifo "$work/keys"
# Opened for reading too, so that neither end waits for the other.
exec 7<>"$work/keys"
user_command gjs "$here/gnome_shell.js" keyboard
"${cmd[@]}" <"$work/keys" >"$work/keyboard.log" 2>&1 &
pids+=($!)
wait_for 100 grep -q ready "$work/keyboard.log" || { echo "no keyboard"; cat "$work/keyboard.log"; exit 1; }
# X key symbols.
key() { echo "$*" >&7; }
esc=$((0xff1b)) menu=$((0xff67)) down=$((0xff54)) enter=$((0xff0d)) shift=$((0xffe1))
# The shell gives the seat this keyboard with its first key; a window that
# got the keyboard with a key would see only that key's release.
key $shift

watch_notifications
start_service --release 9 || exit 1

source "$here/checks.sh"
source "$here/tray_item.sh"
take_picture() { as_user gjs "$here/gnome_shell.js" picture "$1"; }
# The program's windows as the shell lists them, one JSON line each.
plan_view() { as_user gjs "$here/gnome_shell.js" windows | grep '"title":"Mirvel"'; }
window_shown() { plan_view | grep -q '"is-hidden":false'; }
window_gone() { [ -z "$(plan_view)" ]; }
window_focused() { plan_view | grep -q '"has-focus":true'; }

start_program() {
    start_as_user "$work/mirvel.log" env APPDATA="$work/appdata" \
        MIRVEL_PLAN_SERVICE="$MIRVEL_PLAN_SERVICE" MIRVEL_VERSION_URL="$MIRVEL_VERSION_URL" \
        mirvel "$@"
    program=$started
}
start_program
if [ -n "$extension" ]; then
    echo "e2e: GNOME Shell with the AppIndicator extension"
else
    echo "e2e: GNOME Shell without a tray"
fi

if [ -n "$extension" ]; then
    check "the program registers its icon with the extension" wait_for 150 eval '[ -n "$(item)" ]'
    check "and shows no window at the start" window_gone
    check "a newer release is told as a notification with a download button" \
        wait_for 200 notified 'string "Downloaden"'
    # --- the extension opens the menu on a click: its first item is the
    # way to the plan, and then the way to put it away
    check "the menu's first item reads \"Anzeigen\" while the window is down" \
        eval '[ "$(menu_item _Anzeigen)" ]'
    choose_from_menu _Anzeigen
    check "choosing it shows the window" wait_for 100 window_shown
    check "at its size, with the focus" wait_for 100 eval 'plan_view | grep -q "\"width\":434,\"height\":610" && window_focused'
    check "known to the shell as the program of its desktop entry" \
        eval 'plan_view | grep -q "\"app-id\":\"mirvel.desktop\""'
    take_picture "$artifacts/window.png"
    check "the first item then reads \"Ausblenden\"" eval '[ "$(menu_item _Ausblenden)" ]'
    choose_from_menu _Ausblenden
    check "and choosing it puts the window away" wait_for 100 window_gone
    # --- a double click
    click_icon Activate
    check "the extension's Activate shows the window" wait_for 100 window_shown
    key $esc
    check "Esc puts it away" wait_for 100 window_gone
    check_refresh_and_end_from_menu
else
    check "without a tray the window shows at the start" wait_for 200 window_shown
    take_picture "$artifacts/window.png"
    check "with the focus" wait_for 100 window_focused
    check "a tray that never comes is told as a notification" \
        wait_for 600 notified 'mirvel --show'
    # --- the window's menu by keyboard, its first item puts the window away
    key $menu
    check "the Menu key opens the caption's menu, which takes the keyboard" \
        wait_for 100 eval '! window_focused'
    take_picture "$artifacts/menu.png"
    key $down $enter
    check "and its first item puts the window away" wait_for 100 window_gone
    as_user env APPDATA="$work/appdata" mirvel --show
    check "mirvel --show brings it back" wait_for 100 window_shown
    check "the program ends" eval 'kill "$program" && wait_for 100 eval "! piece_running $program"'
fi

checks_done "e2e gnome${extension:+ appindicator}"
