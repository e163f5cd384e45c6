# What a user does with the tray icon, for the end-to-end and package tests:
# point at it, open its menu, choose an item, end the program. Source it after
# session.sh; `tray_edge` says where the tray is (bottom unless set).

# Risen onto the anchor line: its last row just above the pointer's from a
# tray at the bottom, its first row just below it from a tray at the top.
rests_on() {
    local top height
    top=$(window_top) height=$(window_height)
    [ -n "$top" ] && [ -n "$height" ] || return 1
    if [ "${tray_edge:-bottom}" = top ]; then
        [ "$top" = "$(($1 + 1))" ]
    else
        [ "$((top + height))" = "$1" ]
    fi
}
alert_window() {
    local w
    for w in $(xdotool search --onlyvisible --name '^Mirvel-Hinweis' 2>/dev/null); do
        echo "$w"
        return
    done
}
# The program's open popup menus: its override-redirect windows other than
# the tray icon's and the plan window, which places itself too.
menu_windows() {
    local w info plan
    plan=$(main_window)
    for w in $(xdotool search --onlyvisible --classname mirvel 2>/dev/null); do
        [ "$w" = "$plan" ] && continue
        info=$(win_info "$w" -all 2>/dev/null) || continue
        grep -q 'Override Redirect State: yes' <<<"$info" &&
            [ "$(awk '/Width:/ {print $2}' <<<"$info")" -gt 40 ] && echo "$w"
    done
}
menus_open() { menu_windows | wc -l; }
window_gone() { ! win_info "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
menu_open() { [ "$(menus_open)" -ge "${1:-1}" ]; }
# Pointing at the icon starts the window's rise from the pointer's height;
# without a window manager nothing keeps the tray above it, so the click
# waits until the window has risen off the icon.
open_tray_menu() {
    # Without a window manager an alert covers the tray; it holds while the
    # pointer is on it.
    if [ -n "$(alert_window)" ]; then
        xdotool mousemove 300 300
        wait_for 150 eval '[ -z "$(alert_window)" ]'
    fi
    read -r ix iy < <(icon_center)
    xdotool mousemove "$ix" "$iy"
    wait_for 100 rests_on "$iy"
    # A click that comes while a window closes may find no menu to open.
    local attempt
    for attempt in 1 2 3; do
        xdotool click 3
        wait_for 30 menu_open && return 0
    done
}
# "Programm beenden", the menu's last item, chosen with the pointer: keys
# sent right after a dialog closed may reach no menu yet.
end_program() {
    open_tray_menu
    eval "$(xdotool getwindowgeometry --shell "$(menu_windows | head -n1)" 2>/dev/null)"
    xdotool mousemove $((X + 40)) $((Y + HEIGHT - 8))
    xdotool click 1
    wait_for 100 program_gone
}
# An item of the tray menu, reached with the keys given and Return. Keys
# that come before the menu holds the keyboard (a busy machine) are lost
# and the menu stays open: then it is closed and chosen from again.
# (The menu is told by its window: what the choice brings up, a balloon
# say, may look like a menu.)
choose_from_tray_menu() {
    local attempt menu
    for attempt in 1 2 3; do
        open_tray_menu
        menu=$(menu_windows | head -n1)
        xdotool key "$@" Return
        wait_for 30 window_gone "$menu" && return 0
        xdotool key Escape
        wait_for 30 window_gone "$menu"
    done
}
refresh_from_menu() { choose_from_tray_menu Down Down; }
# The options dialog, once it shows.
options_window() { xdotool search --onlyvisible --name '^Optionen$' 2>/dev/null | head -n1; }
