# What the user sees of the program, for the end-to-end scenarios: its
# windows, where they stand and what they show. Source it after session.sh
# and tray_user.sh.

no_taskbar_entry() {
    local w
    w=$(main_window)
    [ -n "$w" ] && xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_UTILITY
}
below_line() {
    local top
    top=$(window_top)
    [ -n "$top" ] && [ "$top" -gt "$1" ]
}
# Sunk: nothing of the window is left on the screen.
sunk() { ! window_visible; }

# The alert in the work area's bottom-right corner, 329 pixels wide and 76
# high, or higher for a message of more lines (the welcome's).
alert_at_corner() {
    local geo height area_x area_y area_width area_height
    geo=$(win_info "$(alert_window)" 2>/dev/null) || return 1
    height=$(awk '/Height:/ {print $2}' <<<"$geo")
    read -r area_x area_y area_width area_height < <(work_area)
    [ "$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geo")" = $((area_x + area_width - 329)) ] &&
        [ "$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geo")" = $((area_y + area_height - height)) ] &&
        [ "$(awk '/Width:/ {print $2}' <<<"$geo")" = 329 ] && [ "$height" -ge 76 ]
}
alert_height() { win_info "$(alert_window)" | awk '/Height:/ {print $2}'; }
alert_gone() { [ -z "$(alert_window)" ]; }
# The alert, once it has told this text; its title carries what it says.
alert_told() { xdotool search --name "^Mirvel-Hinweis – $1" >/dev/null 2>&1; }
# Without a window manager the work area is the whole screen, so an alert
# covers the tray, and holds while the pointer is on it: the pointer moves
# off and the alert is waited out.
wait_out_alert() {
    xdotool mousemove 300 300
    wait_for 150 alert_gone
}
# Every opacity the alert window takes, as the compositor is told of it.
spy_opacity() {
    xprop -spy -id "$1" _NET_WM_WINDOW_OPACITY >"$work/opacity.log" 2>&1 &
    pids+=($!)
}
faded_partly() {
    grep -o '= [0-9]*' "$work/opacity.log" 2>/dev/null | awk '$2 > 0 && $2 < 4294967295 {ok = 1} END {exit !ok}'
}

# Under a window manager: a window of another program that has the keyboard,
# to see that notices do not take it.
start_focus_holder() {
    xmessage -title focus-holder -geometry +40+40 "keeps the keyboard" >/dev/null 2>&1 &
    holder_pid=$!
    pids+=("$holder_pid")
    wait_for 100 holder_focused
}
holder_focused() {
    local holder
    holder=$(xdotool search --name '^focus-holder$' 2>/dev/null | head -n1)
    [ -n "$holder" ] && [ "$(xdotool getactivewindow 2>/dev/null)" = "$holder" ]
}
stop_focus_holder() {
    kill "$holder_pid" 2>/dev/null
    wait_for 50 eval '[ -z "$(xdotool search --name "^focus-holder$" 2>/dev/null)" ]'
}

# Our balloon: the program's window 300 pixels wide.
balloon_window() {
    local w
    for w in $(xdotool search --onlyvisible --classname mirvel 2>/dev/null); do
        [ "$(win_info "$w" | awk '/Width:/ {print $2}')" = 300 ] && { echo "$w"; return; }
    done
}
# What the notification server was told, and whether it shows something.
notified() { grep -q "$1" "$work/notifications.log"; }
notification_shown() { [ -n "$(xdotool search --onlyvisible --classname Dunst 2>/dev/null)" ]; }

# A pixel of the screen as #RRGGBB.
pixel_at() { import -window root -crop "1x1+$1+$2" txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n1; }
# The status line sits right below the panel's header, where the plan's
# white page begins when there is none.
status_line_shown() {
    eval "$(xdotool getwindowgeometry --shell "$(main_window)" 2>/dev/null)" || return 1
    local p
    p=$(pixel_at $((X + WIDTH - 30)) $((Y + 44)))
    [ -n "$p" ] && [ "$p" != "#FFFFFF" ]
}
status_line_gone() {
    eval "$(xdotool getwindowgeometry --shell "$(main_window)" 2>/dev/null)" || return 1
    [ "$(pixel_at $((X + WIDTH - 30)) $((Y + 44)))" = "#FFFFFF" ]
}

# The update notice: the "Mirvel" window 222 pixels wide.
notice_window() {
    local w
    for w in $(xdotool search --onlyvisible --name '^Mirvel$' 2>/dev/null); do
        [ "$(win_info "$w" | awk '/Width:/ {print $2}')" = 222 ] && { echo "$w"; return; }
    done
}

# This session's programs: those this script started (others may run beside
# it on the machine).
mirvel_processes() { ps --ppid $$ -o stat=,comm= | awk '$1 !~ /Z/ && $2 == "mirvel"' | wc -l; }

# What a screen reader finds of the program, and whether it holds a line.
accessible() { /usr/bin/python3 "$accessible_tree" 2>/dev/null; }
# Read whole before it is searched (see tray_panel).
tree_has() {
    local tree
    tree=$(accessible)
    grep -qP "$1" <<<"$tree"
}
# The tables a screen reader finds, as their table interface gives them.
tables_have() {
    local tables
    tables=$(/usr/bin/python3 "$accessible_tree" table 2>/dev/null)
    grep -qP "$1" <<<"$tables"
}

# The window that has the keyboard: X's input focus, with or without a
# window manager.
has_keyboard() { [ -n "$1" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
# An open menu just below the plan window's caption, at its left end.
menu_at_caption() {
    local menu left top
    menu=$(menu_windows | head -n1)
    left=$(window_left) top=$(window_top)
    [ -n "$menu" ] && [ -n "$left" ] || return 1
    win_info "$menu" | awk -v l="$left" -v t="$top" '
        /Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
        END {exit !(x >= l && x <= l + 10 && y > t && y <= t + 40)}'
}
# The pointer into the window without a tray (at the right edge) and out to
# the left: the window sinks. A move the program's pointer watch did not see
# is made again.
point_in_and_leave() {
    local attempt
    for attempt in 1 2 3 4 5; do
        xdotool mousemove 1000 600
        xdotool mousemove 300 500
        wait_for 10 below_line 700 && return 0
    done
    return 1
}
# The window where it was the poll before: no longer rising or sinking.
window_at_rest() {
    local top
    top=$(window_top)
    [ -n "$top" ] && [ "$top" = "$last_top" ] && return 0
    last_top=$top
    return 1
}
# The plan window's menu opened with keys; a menu opened while the window
# still rises stays where the caption was, so it is closed and asked again.
open_menu_by_keys() {
    local attempt
    last_top=""
    wait_for 100 window_at_rest
    for attempt in 1 2 3; do
        xdotool key "$@"
        wait_for 10 menu_at_caption && return 0
        xdotool key Escape
        wait_for 30 eval '! menu_open'
    done
    return 1
}

# The window's left edge.
window_left() { win_info "$(main_window)" | awk '/Absolute upper-left X:/ {print $4}'; }

# Up on a screen without a tray, and resting there: the same top twice in a
# row, the window whole on the screen. Set last_top empty before.
risen_on_screen() {
    local top height
    top=$(window_top) height=$(window_height)
    [ -n "$top" ] && [ "$top" = "$last_top" ] && [ "$top" -ge 0 ] &&
        [ "$((top + height))" -le 800 ] && [ "$top" -lt 700 ] && return 0
    last_top=$top
    return 1
}
# Up beside a panel at the left edge: resting on the pointer's row, left of
# the screen's middle and right of the icon.
beside_left_panel() {
    local left top height
    left=$(window_left) top=$(window_top) height=$(window_height)
    [ -n "$left" ] && [ -n "$top" ] && [ "$left" -gt "$ix" ] && [ "$left" -lt 640 ] &&
        { [ "$((top + height))" = "$iy" ] || [ "$top" = "$((iy + 1))" ]; }
}
# Risen beside an icon in the middle of a panel at the right edge: wholly on
# the screen and at rest, and clear of the panel where a window manager
# keeps its strip free.
beside_right_panel() {
    local left top height
    left=$(window_left) top=$(window_top) height=$(window_height)
    [ -n "$left" ] && [ -n "$top" ] && [ "$top" = "$last_top" ] || { last_top=$top; return 1; }
    [ "$top" -ge 0 ] && [ "$((top + height))" -le 800 ] && [ "$((left + 434))" -le 1280 ] &&
        { [ -z "$wm" ] || [ "$((left + 434))" -le "$ix" ]; }
}
# Resting at the right edge of the second of two monitors side by side, on
# the pointer's row.
at_second_monitors_edge() { [ "$(window_left)" = $((1280 - 434)) ] && rests_on "$iy"; }
