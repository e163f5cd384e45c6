# The pieces of a desktop session for the end-to-end tests and the idle
# benchmark: a virtual display, a tray host and the sample plan service, each
# stopped by process id on exit. Source it after setting `build` and `work`.

pids=()

# A piece still running, not only a zombie left to be reaped.
piece_running() {
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null) && [[ $state != Z* ]]
}
pieces_ended() {
    local pid
    for pid in "${pids[@]}"; do piece_running "$pid" && return 1; done
    return 0
}

session_cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    # A piece that does not end on TERM (a panel whose display went first)
    # must not hold the test until its time runs out.
    wait_for 100 pieces_ended
    for pid in "${pids[@]}"; do piece_running "$pid" && kill -KILL "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}

# Waits up to $1 tenths of a second for the command to succeed.
# The bound is a safety stop, never what decides: a loaded machine (a
# parallel build, CI) may take many times as long, so every bound is
# stretched by E2E_PATIENCE (default 5).
wait_for() {
    local tenths=$(($1 * ${E2E_PATIENCE:-5}))
    shift
    for ((i = 0; i < tenths; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

start_display() {
    exec 5>"$work/display"
    Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    wait_for 100 test -s "$work/display" || { echo "Xvfb did not start"; return 1; }
    export DISPLAY=":$(head -n1 "$work/display")"
    wait_for 100 eval 'xdpyinfo >/dev/null 2>&1' ||
        { echo "Xvfb takes no clients on $DISPLAY"; cat "$work/xvfb.log"; return 1; }
}

# A window manager, started before the tray host as on a desktop.
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
start_wm() {
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    wait_for 100 wm_running || { echo "openbox did not start"; return 1; }
}

# The area that windows may use, as "x y width height": the screen less the
# struts of docked panels, as the window manager tells it; the whole screen
# without one.
work_area() {
    local area
    area=$(xprop -root _NET_WORKAREA 2>/dev/null | grep -o '= .*' | tr -d '=,' | awk '{print $1, $2, $3, $4}')
    echo "${area:-0 0 1280 800}"
}

# A private session bus, so that nothing of the test reaches the user's;
# with "bare", one on which no service starts by itself (no notification
# server comes up at the first call, as on a desktop without one).
start_bus() {
    local config=(--session)
    [ "${1:-}" = bare ] && config=(--config-file="$(dirname "${BASH_SOURCE[0]}")/bare-session-bus.conf")
    dbus-daemon "${config[@]}" --nofork --print-address >"$work/bus" 2>"$work/dbus.log" &
    pids+=($!)
    wait_for 100 test -s "$work/bus" || { echo "dbus-daemon did not start"; return 1; }
    export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
}
# No session bus at all; not even the one of the session the test runs in.
no_bus() { export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"; }

bus_has() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

# The accessibility bus, over which a screen reader (and a test) finds the
# program's windows and widgets: the launcher desktops start on the session
# bus, where the program and the reader find it.
start_accessibility_bus() {
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1 &
    pids+=($!)
    wait_for 100 bus_has org.a11y.Bus || { echo "the accessibility bus did not start"; return 1; }
}

# dunst as the notification server, every call to it logged.
start_notification_server() {
    dunst >"$work/dunst.log" 2>&1 &
    pids+=($!)
    wait_for 100 bus_has org.freedesktop.Notifications || { echo "dunst did not start"; return 1; }
    dbus-monitor --session "interface='org.freedesktop.Notifications'" >"$work/notifications.log" 2>&1 &
    pids+=($!)
    wait_for 50 test -s "$work/notifications.log"
}

# The tree is read whole before it is searched: under pipefail, grep -q would
# leave xwininfo writing into a closed pipe, and the pipeline fail on a match.
tray_panel() { [[ $(xwininfo -root -tree 2>/dev/null) == *'("panel" "trayer")'* ]]; }

# trayer at the screen's bottom or top edge (tray_edge), its icons at the
# end tray_align names (right unless set), on the monitor
# tray_monitor (the first by default), its strip kept free of other windows
# where a window manager runs.
start_tray() {
    trayer --edge "${tray_edge:-bottom}" --align "${tray_align:-right}" --widthtype request --height 24 \
        --monitor "${tray_monitor:-0}" \
        --SetDockType true --SetPartialStrut true --transparent false >"$work/trayer.log" 2>&1 &
    tray_pid=$!
    pids+=("$tray_pid")
    wait_for 100 tray_panel || { echo "trayer did not start"; cat "$work/trayer.log"; return 1; }
}

start_service() {
    # The port line of a service before must not be taken for this one's.
    rm -f "$work/service.out"
    "$build/mirvel-sample-service" --port 0 "$@" >"$work/service.out" &
    service_pid=$!
    pids+=($!)
    wait_for 100 grep -qs '^port ' "$work/service.out" || { echo "service did not start"; return 1; }
    local port
    port=$(sed -n 's/^port //p' "$work/service.out")
    export MIRVEL_PLAN_SERVICE="http://127.0.0.1:$port"
    export MIRVEL_VERSION_URL="http://127.0.0.1:$port/mirvel/version.txt"
}

# The folders of a desktop session's user in $work, with the program, its
# desktop entry and its icon installed as the package installs them (a
# shell finds a window's program and icon by its desktop entry, which counts
# only where its program is on the PATH), and a configuration whose alerts
# are notices, so that the alert has to find its way to the server.
prepare_desktop_user() {
    local top
    top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    mkdir -p "$work/run" "$work/home" "$work/config" "$work/cache" "$work/appdata" "$work/bin" \
        "$work/data/applications" "$work/data/icons/hicolor/scalable/apps"
    chmod 700 "$work/run"
    cp "$build/mirvel" "$work/bin/"
    cp "$top/packaging/mirvel.desktop" "$work/data/applications/"
    cp "$top/resources/mirvel.svg" "$work/data/icons/hicolor/scalable/apps/"
    ini="$work/appdata/mirvel.ini"
    printf '[prefs]\nopens=0\nF5=2\n' >"$ini"
}

# A fresh configuration for the program, and the environment it runs in.
prepare_program() {
    export APPDATA="$work/appdata" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
    export XDG_CACHE_HOME="$work/cache"
    export QTWEBENGINE_DISABLE_SANDBOX=1 QT_QPA_PLATFORM=xcb
    mkdir -p "$APPDATA"
    ini="$APPDATA/mirvel.ini"
}

start_program() {
    "$build/mirvel" "$@" >"$work/mirvel.log" 2>&1 &
    program=$!
    pids+=("$program")
}
# The program as a script calls it, without a display.
without_display() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }
print_plan() { without_display "$build/mirvel" --print "$@"; }
program_gone() { ! kill -0 "$program" 2>/dev/null; }
ini_has() { grep -qx "$1" "$ini" 2>/dev/null; }

# xwininfo of a window; nothing for no window (xwininfo without one would
# wait for a click).
win_info() { [ -n "$1" ] && timeout 5 xwininfo -id "$@"; }
# The main window: the visible "Mirvel" window 434 pixels wide.
main_window() {
    local w
    for w in $(xdotool search --onlyvisible --name '^Mirvel$' 2>/dev/null); do
        [ "$(win_info "$w" | awk '/Width:/ {print $2}')" = 434 ] && { echo "$w"; return; }
    done
}
window_visible() { [ -n "$(main_window)" ]; }
# The window's top and height.
window_top() { win_info "$(main_window)" | awk '/Absolute upper-left Y:/ {print $4}'; }
window_height() { win_info "$(main_window)" | awk '/Height:/ {print $2}'; }

# The program's window inside trayer's panel, however deep trayer nests it.
tray_icon_line() {
    xwininfo -root -tree | awk '
        /\("panel" "trayer"\)/ { match($0, /^ */); depth = RLENGTH; inside = 1; next }
        inside { match($0, /^ */); if (RLENGTH <= depth) inside = 0 }
        inside && /\("mirvel" "mirvel"\)/ { print; exit }'
}
icon_in_tray() { [ -n "$(tray_icon_line)" ]; }

# The middle of the icon in the tray, as "x y".
icon_center() {
    local geo
    geo=$(tray_icon_line | grep -o '[0-9]*x[0-9]*+[0-9-]*+[0-9-]*  +[0-9-]*+[0-9-]*')
    local size=${geo%%+*} abs=${geo##* +}
    local w=${size%x*} h=${size#*x} x=${abs%+*} y=${abs#*+}
    # Rounded down as the program rounds it: a window it raises from the
    # icon's middle (a second start's) leaves this row to the icon.
    echo "$((x + (w - 1) / 2)) $((y + (h - 1) / 2))"
}

# Moves the pointer onto the icon, and once more within it.
point_at_icon() {
    read -r ix iy < <(icon_center)
    xdotool mousemove "$ix" "$iy"
    xdotool mousemove -- $((ix - 1)) "$iy"
}
