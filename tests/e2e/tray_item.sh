# The program's StatusNotifierItem and its exported menu as a tray host
# sees them over the session bus, and what a host sends for a click. Source
# it after defining `as_user`, which runs a command in the session.

# The bus name of the first registered item.
item() {
    as_user dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher \
        /StatusNotifierWatcher org.freedesktop.DBus.Properties.Get \
        string:org.kde.StatusNotifierWatcher string:RegisteredStatusNotifierItems 2>/dev/null |
        grep -o '":[0-9.]*' | tr -d '"' | head -n1
}
# What a host sends for a click on the icon: Activate (left), SecondaryActivate
# (middle) or ContextMenu (right), with the pointer's place.
click_icon() {
    as_user dbus-send --session --print-reply --dest="$(item)" /StatusNotifierItem \
        "org.kde.StatusNotifierItem.$1" int32:"${2:-1260}" int32:"${3:-790}" >/dev/null
}
menu_path() {
    as_user dbus-send --session --print-reply --dest="$(item)" /StatusNotifierItem \
        org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierItem string:Menu \
        2>/dev/null | awk '/object path/ {gsub(/"/, "", $NF); print $NF}'
}
# The id of the exported item with this label ("_" before its letter).
menu_item() {
    as_user dbus-send --session --print-reply --dest="$(item)" "$(menu_path)" \
        com.canonical.dbusmenu.GetLayout int32:0 int32:-1 array:string: 2>/dev/null |
        awk -v label="\"$1\"" '/^ *int32 -?[0-9]+$/ {id = $2}
            /variant +string/ && index($0, label) {print id; exit}'
}
# Chooses an item as a host does that draws the menu itself: the menu is
# about to show, then the item is clicked.
choose_from_menu() {
    local id
    id=$(menu_item "$1")
    as_user dbus-send --session --print-reply --dest="$(item)" "$(menu_path)" \
        com.canonical.dbusmenu.AboutToShow int32:0 >/dev/null
    [ -n "$id" ] && as_user dbus-send --session --print-reply --dest="$(item)" "$(menu_path)" \
        com.canonical.dbusmenu.Event "int32:$id" string:clicked variant:int32:0 uint32:0 >/dev/null
}
# The menu's last items, chosen as a desktop that draws the menu chooses
# them: a refresh is told as a notification (`notified`) and brings no
# window (`window_gone`, the caller's), and "Programm beenden" ends
# `$program`.
check_refresh_and_end_from_menu() {
    choose_from_menu "A_ktualisieren"
    check "a refresh from the menu is told as a notification" \
        wait_for 100 notified 'string "Aktualisieren erfolgreich"'
    check "and brings no window" window_gone
    choose_from_menu "Programm _beenden"
    check "the menu's \"Programm beenden\" ends the program" wait_for 100 eval '! piece_running "$program"'
}
