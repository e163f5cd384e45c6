# What a user does, for the end-to-end and package tests: point at the tray
# icon, open its menu, choose an item, click a widget a screen reader names,
# fill an options field, end the program. Source it after session.sh;
# `tray_edge` says where the tray is (bottom unless set).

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
# the tray icon's, the plan window, which places itself too, and the
# balloon.
menu_windows() {
    local w info plan balloon
    plan=$(main_window)
    # Our own balloon is a window of the same kind; taken for a menu, it
    # would stand for one that has not opened yet.
    balloon=$(balloon_window)
    for w in $(xdotool search --onlyvisible --classname mirvel 2>/dev/null); do
        { [ "$w" = "$plan" ] || [ "$w" = "$balloon" ]; } && continue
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
# The tray menu's items by the letters the menu gives them to choose them by.
declare -A tray_menu_letter=(
    [Anzeigen]=a [Ausblenden]=a [Aktualisieren]=k ["Automatisch aktualisieren"]=t
    ["Mirvel speichern unter..."]=s ["Optionen..."]=o ["Mit der Anmeldung starten"]=m
    ["Programm beenden"]=b
)
# The intervals of "Automatisch aktualisieren", top to bottom.
intervals=("1 Stunde" "30 min" "15 min" "5 min" "1 min" "Nie")

# An item of the tray menu, by its caption; with a second caption, the item
# of the submenu the first opens. Keys that come before the menu holds the
# keyboard (a busy machine) are lost and the menu stays open: then it is
# closed and chosen from again. (The menu is told by its window: what the
# choice brings up, a balloon say, may look like a menu.)
choose_from_tray_menu() {
    local keys=("${tray_menu_letter[$1]:?no such item in the tray menu: $1}") i
    if [ $# -gt 1 ]; then
        # The submenu opens with its first item chosen.
        for i in "${!intervals[@]}"; do
            [ "${intervals[$i]}" = "$2" ] && break
            keys+=(Down)
        done
        [ "${intervals[$i]}" = "$2" ] || { echo "no such interval: $2"; return 1; }
    fi
    local attempt menu
    for attempt in 1 2 3; do
        open_tray_menu
        menu=$(menu_windows | head -n1)
        # A letter chooses its item at once; one of a submenu opens it.
        xdotool key "${keys[0]}"
        [ $# -gt 1 ] && wait_for 100 menu_open 2 && xdotool key "${keys[@]:1}" Return
        wait_for 30 window_gone "$menu" && return 0
        xdotool key Escape Escape
        wait_for 30 window_gone "$menu"
    done
    return 1
}
refresh_from_menu() { choose_from_tray_menu Aktualisieren; }
end_program() {
    choose_from_tray_menu "Programm beenden"
    wait_for 100 program_gone
}
# The options dialog, once it shows.
options_window() { xdotool search --onlyvisible --name '^Optionen$' 2>/dev/null | head -n1; }

# The widget a screen reader finds by its role and name, clicked where it
# shows. Needs the accessibility bus (start_accessibility_bus).
accessible_tree=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/accessible_tree.py
found_accessible() {
    accessible_place=$(/usr/bin/python3 "$accessible_tree" "$1" "$2" 2>/dev/null)
    [ -n "$accessible_place" ]
}
click_accessible() {
    wait_for 100 found_accessible "$1" "$2" || return 1
    # shellcheck disable=SC2086 # "x y"
    xdotool mousemove $accessible_place click 1
}
# "kein Bedarf" in the update notice. A window manager may still be placing
# the notice when it first shows, so a click that found no button is
# repeated where the notice is then.
decline_update() {
    local attempt
    for attempt in 1 2 3; do
        click_accessible "push button" "kein Bedarf" || return 1
        wait_for 30 eval '[ -z "$(notice_window)" ]' && return 0
    done
    return 1
}
# An options field, by its label, filled anew: clicked into, emptied, typed.
fill_option() {
    click_accessible text "$1" || return 1
    xdotool key ctrl+a
    xdotool type "$2"
}
