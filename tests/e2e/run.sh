#!/usr/bin/env bash
# End-to-end scenarios: the real program under Xvfb with trayer as the tray
# host, driven with xdotool as a user would, checked through what it writes
# and shows. Each scenario sets up the state it starts from; widgets are
# found as a screen reader finds them, by role and name.
# Usage: run.sh BUILD_DIR [openbox] [top] [dunst]
#   openbox  under a window manager (else none)
#   top      the tray at the top of the screen (else at the bottom)
#   dunst    a notification server on the private session bus (else none)
# MIRVEL_E2E_ONLY="slide balloon" runs only the scenarios it names.
set -uo pipefail

build=$(cd "${1:?build folder}" && pwd)
shift
wm="" tray_edge=bottom notification_server=""
for option in "$@"; do
    case $option in
    openbox) wm=openbox ;;
    top) tray_edge=top ;;
    dunst) notification_server=dunst ;;
    *) echo "unknown option: $option" >&2; exit 2 ;;
    esac
done
variant=$(IFS=-; echo "${*:-plain}")
work=$(mktemp -d /tmp/mirvel-e2e-XXXXXX)
# Screenshots stay in the build folder for a look after the run.
artifacts="$build/e2e/$variant"
mkdir -p "$artifacts"
here=$(dirname "$0")
source "$here/session.sh"
source "$here/checks.sh"
source "$here/tray_user.sh"
source "$here/windows.sh"
source "$here/scenario.sh"
trap session_cleanup EXIT
start_display || exit 1
# A compositor, so that the alert's fading shows on the screen.
xcompmgr >"$work/xcompmgr.log" 2>&1 &
pids+=($!)
if [ -n "$wm" ]; then start_wm || exit 1; fi
if [ -n "$notification_server" ]; then
    start_bus && start_notification_server || exit 1
else
    start_bus bare || exit 1
fi
start_accessibility_bus || exit 1
prepare_program
echo "e2e: window manager ${wm:-none}, tray at the $tray_edge, notifications ${notification_server:-our own}"

# --- first start: the configuration is created, the icon enters the tray,
# and the welcome alert greets the new user and fades
scenario_first_start() {
    given_settings
    given_tray
    given_service
    [ -n "$wm" ] && start_focus_holder
    start_program
    check "first start stores the default interval" wait_for 200 ini_has "int=1800000"
    check "first start marks the welcome as shown" wait_for 50 ini_has "opens=0"
    check "the icon sits in the tray" wait_for 100 icon_in_tray
    check "the window stays hidden at start" eval '! window_visible'
    check "the welcome alert greets the new user" wait_for 50 alert_at_corner
    # Watched from the start: a busy machine must not miss the fading.
    spy_opacity "$(alert_window)"
    check "and shows all four lines" eval '[ "$(alert_height)" -gt 76 ]'
    if [ -n "$wm" ]; then
        check "the alert leaves the keyboard where it was" holder_focused
        stop_focus_holder
    fi
    check "the welcome alert fades out" wait_for 100 alert_gone
    check "the fading goes through partial opacity" faded_partly
    check "the program ends" end_program
}

# --- pointing at the icon: the window rises until its bottom edge rests on
# the pointer's height; leaving it to the left, or its close button, lets it
# sink out of sight
scenario_slide() {
    given_used_settings ""
    given_tray
    given_service
    start_program_in_tray
    point_at_icon
    local anchor=$iy
    check "pointing at the icon shows the window" wait_for 50 window_visible
    check "the window rests on the pointer's height" wait_for 50 rests_on "$anchor"
    import -window root "$artifacts/window.png" 2>/dev/null
    check "the window has no taskbar entry" no_taskbar_entry
    xdotool mousemove 300 500
    check "leaving the window lets it sink" wait_for 50 sunk
    point_at_icon
    check "pointing again brings it up" wait_for 50 rests_on "$anchor"
    click_accessible "push button" Schließen
    check "the close button sinks the window" wait_for 50 sunk
    check "the program ends" end_program
}

scenario_tray_restart() {
    given_used_settings ""
    given_tray
    given_service
    start_program_in_tray
    stop_tray
    start_tray
    check "the icon returns when the tray host restarts" wait_for 100 icon_in_tray
    check "the program ends" end_program
}

# --- the interval menu, kept over the program's end
scenario_interval_menu() {
    given_used_settings ""
    given_tray
    given_service
    start_program_in_tray
    choose_from_tray_menu "Automatisch aktualisieren" "5 min"
    check "choosing 5 min stores 300000" wait_for 50 ini_has "int=300000"
    check "the program ends" end_program
    check "the interval is kept" ini_has "int=300000"
    check "the icon leaves the tray" wait_for 50 eval '! icon_in_tray'
}

# --- the desktop alert as refresh notice
scenario_alert() {
    given_used_settings 2
    given_tray
    given_service
    mark_time
    start_program_in_tray
    # The first refresh, which is never announced, ends start-up.
    check "the first refresh saves the plan" wait_for 200 saved_since_mark "$work/plan.html"
    check "no welcome once it was shown" alert_gone
    refresh_from_menu
    check "a refresh shows the alert in the corner" wait_for 50 alert_at_corner
    import -window root "$artifacts/alert.png" 2>/dev/null
    check "the program ends" end_program
}

# --- the options dialog from the tray menu: a new class, saved with Enter
scenario_options_class() {
    given_used_settings ""
    given_tray
    given_service
    start_program_in_tray
    choose_from_tray_menu "Optionen..."
    check "Optionen... opens the dialog" wait_for 50 eval '[ -n "$(options_window)" ]'
    import -window root "$artifacts/options.png" 2>/dev/null
    fill_option Klasse 7b
    xdotool key Return
    check "Enter saves and the next plan is the new class's" wait_for 100 grep -q 'Klasse 7b' "$work/plan.html"
    check "the class is stored" ini_has "class=7b"
    check "the program ends" end_program
}

# --- the school's server set in the options alone, the program's own dead
scenario_options_server() {
    given_used_settings ""
    given_tray
    given_service
    local own_service=$MIRVEL_PLAN_SERVICE
    mark_time
    MIRVEL_PLAN_SERVICE=http://127.0.0.1:1 start_program_in_tray
    choose_from_tray_menu "Optionen..."
    check "Optionen... opens the dialog again" wait_for 50 eval '[ -n "$(options_window)" ]'
    fill_option Server "${own_service#http://}"
    xdotool key Return
    check "the server is stored as an address" wait_for 50 ini_has "server=$own_service"
    check "and the plan comes from there" wait_for 100 saved_since_mark "$work/plan.html"
    check "the program ends" end_program
}

# --- the balloon tip: a desktop notification where a server runs, else our
# own window near the icon; pointing at the icon removes it either way
scenario_balloon() {
    given_used_settings 1
    given_tray
    given_service
    mark_time
    start_program_in_tray
    wait_for 200 saved_since_mark "$work/plan.html"
    refresh_from_menu
    if [ -n "$notification_server" ]; then
        check "the balloon goes to the notification server" \
            wait_for 100 notified 'string "Aktualisieren erfolgreich"'
        check "with its icon and display time" \
            eval 'notified "string \"dialog-information\"" && notified "int32 5000"'
        check "the server shows it" wait_for 50 notification_shown
        check "and our own balloon stays away" eval '[ -z "$(balloon_window)" ]'
        import -window root "$artifacts/notification.png" 2>/dev/null
        point_at_icon
        check "pointing at the icon withdraws it" wait_for 50 notified 'member=CloseNotification'
        check "and the server takes it away" wait_for 50 eval '! notification_shown'
    else
        check "the balloon shows near the icon" wait_for 100 eval '[ -n "$(balloon_window)" ]'
        import -window root "$artifacts/balloon.png" 2>/dev/null
        point_at_icon
        check "pointing at the icon removes it" wait_for 50 eval '[ -z "$(balloon_window)" ]'
    fi
    check "the program ends" end_program
}

# --- the plan service goes away mid-run: the last plan stays, with a line
# above it that says so; the service comes back and the line goes
scenario_service_goes_away() {
    given_used_settings 2 "[access]" "class=7b"
    given_tray
    given_service
    local cache=$XDG_CACHE_HOME/mirvel/plan.cache
    mark_time
    start_program_in_tray
    # A refresh keeps the plan before it saves it.
    check "the plan of class 7b is saved" \
        wait_for 200 eval 'saved_since_mark "$work/plan.html" && grep -q "Klasse 7b" "$work/plan.html"'
    check "and kept for the next start" grep -q "Klasse 7b" "$cache"
    cp "$work/plan.html" "$work/plan-before.html"
    cp "$cache" "$work/cache-before"
    local port=${MIRVEL_PLAN_SERVICE##*:}
    stop_service
    refresh_from_menu
    check "a failed refresh is told" wait_for 100 eval '[ -n "$(alert_window)" ]'
    check "and leaves one line on stderr" \
        grep -q "^mirvel: Aktualisieren fehlgeschlagen: Server nicht erreichbar" "$work/mirvel.log"
    check "the auto-saved plan is kept" cmp -s "$work/plan.html" "$work/plan-before.html"
    check "the kept plan is kept" cmp -s "$cache" "$work/cache-before"
    wait_out_alert
    point_at_icon
    wait_for 50 rests_on "$iy"
    check "the plan stays with a line above it" wait_for 50 status_line_shown
    import -window root "$artifacts/not-refreshed.png" 2>/dev/null
    start_service --port "$port"
    refresh_from_menu
    check "the refresh works again" wait_for 100 eval '[ -n "$(alert_window)" ]'
    wait_out_alert
    point_at_icon
    wait_for 50 rests_on "$iy"
    check "the line goes when the plan is fresh" wait_for 50 status_line_gone
    check "the program ends" end_program
}

# --- a restart without the service shows the kept plan with its age
scenario_kept_plan() {
    given_used_settings "" "[access]" "class=7b"
    given_tray
    given_service
    mark_time
    start_program_in_tray
    wait_for 200 saved_since_mark "$work/plan.html"
    end_program
    stop_service
    start_program_in_tray
    point_at_icon
    wait_for 50 rests_on "$iy"
    check "without the service the kept plan shows with a line" wait_for 100 status_line_shown
    import -window root "$artifacts/kept-plan.png" 2>/dev/null
    check "the program ends" end_program
}

# --- changes only: a refresh that finds the plan as it was says nothing; a
# plan that gains a row says so, naming the row
scenario_changes_only() {
    given_used_settings 4 "[access]" "class=7b"
    given_tray
    local page="$work/page.html"
    cp "$sample_page" "$page"
    given_service --page "$page"
    mark_time
    start_program_in_tray
    check "the first refresh saves the plan" wait_for 200 saved_since_mark "$work/plan.html"
    mark_time
    refresh_from_menu
    wait_for 100 saved_since_mark "$work/plan.html"
    check "an unchanged plan is not told" eval '! alert_told "Plan geändert"'
    page_with_new_row >"$page.new" && mv "$page.new" "$page"
    refresh_from_menu
    check "a new row is told by name" \
        wait_for 100 alert_told "Plan geändert: Neu: 7b, Fr, 18.12., 1, Chemie, Wolf, Brunner, Labor"
    import -window root "$artifacts/plan-changed.png" 2>/dev/null
    check "the saved plan is not marked" eval '! grep -q data-mirvel-new "$work/plan.html"'
    check "the program ends" end_program
}

# --- one program: a second start hands over to the running one
scenario_single_instance() {
    given_used_settings ""
    given_tray
    given_service
    start_program_in_tray
    check "a second start hands over and ends" \
        eval 'timeout 10 "$build/mirvel" >/dev/null 2>&1 && [ "$(mirvel_processes)" -eq 1 ]'
    check "the running program shows its window" wait_for 50 window_visible
    check "the program ends" end_program
}

# --- a slow service: the menu answers while the plan is on its way, and
# ending the program does not wait for it
scenario_slow_service() {
    given_used_settings ""
    given_tray
    given_service --delay 600000
    start_program_in_tray
    check "the menu opens while the plan is on its way" open_tray_menu
    xdotool key Escape
    check "the program ends at once while the plan is on its way" end_program
}

# --- a screen reader: the program's tree read as Orca reads it
scenario_screen_reader() {
    given_used_settings "" "[access]" "class=7b"
    given_tray
    given_service
    start_program_in_tray
    point_at_icon
    wait_for 50 rests_on "$iy"
    check "a screen reader reads the plan row by row" \
        wait_for 100 tree_has '^document frame\tSupplierplan\t.*Klasse 7b.*\\n.*Mathematik'
    check "and the panel's painted buttons by their names" \
        eval 'tree_has "^push button( menu)?\tMirvel\t" && tree_has "^push button\tSchließen\t"'
    choose_from_tray_menu "Optionen..."
    check "the plan is a table with its column headers and cells" \
        wait_for 100 eval 'tables_have "^table\t\d+\t7$" && tables_have "^Datum\tStd\.\tFach\t" &&
            tables_have "^Mo, 14\.12\.\t2\tMathematik\tHuber\t"'
    /usr/bin/python3 "$accessible_tree" table >"$artifacts/accessible-tables.txt" 2>/dev/null
    check "and the options' fields by their labels" \
        wait_for 100 eval 'tree_has "^text\tServer\t" && tree_has "^password text\tPasswort\t"'
    accessible >"$artifacts/accessible-tree.txt"
    xdotool key Escape
    check "the program ends" end_program
}

# --- the options by keyboard: opened from the menu, they keep the keyboard
# while the pointer still rests where the menu was, and a class typed after
# Alt+K is saved with Enter and fetched. From the tray's menu, and without a
# tray from the caption's, opened with Shift+F10 after `--show`.
keyboard_options() {
    local class=$1
    check "Optionen... opens the dialog" wait_for 50 eval '[ -n "$(options_window)" ]'
    # The pointer rests on the icon: the plan window may rise, but leaves
    # the keyboard to the dialog.
    [ -n "${iy:-}" ] && wait_for 30 rests_on "$iy"
    check "the dialog has the keyboard" wait_for 50 eval 'has_keyboard "$(options_window)"'
    xdotool key alt+k
    xdotool type "$class"
    xdotool key Return
    check "a class typed without a click is stored" wait_for 100 ini_has "class=$class"
    check "and its plan fetched" wait_for 100 grep -q "Klasse $class" "$work/plan.html"
}
scenario_keyboard_options() {
    given_used_settings ""
    given_tray
    given_service
    start_program_in_tray
    choose_from_tray_menu "Optionen..."
    keyboard_options 7c
    check "the program ends" end_program
}
scenario_keyboard_options_without_tray() {
    given_used_settings ""
    given_no_tray
    given_service
    start_program
    check "without a tray the window shows" wait_for 200 window_visible
    iy=""
    "$build/mirvel" --show
    check "--show gives it the keyboard" wait_for 100 eval 'has_keyboard "$(main_window)"'
    check "Shift+F10 opens the menu at the caption" open_menu_by_keys shift+F10
    xdotool key o
    keyboard_options 7d
    check "the program ends" eval 'kill "$program" && wait_for 100 program_gone'
}

# --- the plan window by keyboard alone: --show brings it with the keyboard,
# the Menu key opens its menu, Tab reaches the caption's button and Enter
# opens the menu there, Esc closes the menu and then puts the window away;
# a screen reader finds the plan's table
scenario_keyboard_window() {
    given_used_settings "" "[access]" "class=7b"
    given_no_tray
    given_service
    start_program
    check "without a tray the window shows" wait_for 200 window_visible
    "$build/mirvel" --show
    check "--show gives the window the keyboard" wait_for 100 eval 'has_keyboard "$(main_window)"'
    check "the Menu key opens the menu at the caption" open_menu_by_keys Menu
    xdotool key Escape
    check "Esc closes the menu and the window stays" wait_for 50 eval '! menu_open && window_visible'
    check "Tab and Enter open the menu from the caption's button" open_menu_by_keys Tab Return
    xdotool key Escape
    check "a screen reader finds the plan's table" \
        wait_for 100 tables_have "^Mo, 14\.12\.\t2\tMathematik\t"
    wait_for 50 eval '! menu_open'
    xdotool key Escape
    "$build/mirvel" --show
    check "--show while it sinks brings it back with the keyboard" \
        wait_for 100 eval 'has_keyboard "$(main_window)" && ! below_line 700'
    xdotool key Escape
    check "Esc puts the window away" wait_for 100 below_line 700
    check "the program ends" eval 'kill "$program" && wait_for 100 program_gone'
}

# --- the plan for scripts, without a display
scenario_print() {
    given_used_settings "" "[access]" "class=7b"
    page_with_new_row >"$work/page.html"
    given_service --page "$work/page.html"
    check "--print prints the plan as JSON" eval 'print_plan --format json >"$work/print.json" && grep -q "\"Chemie\"" "$work/print.json"'
    check "--print tells each row's class and date, and the page's messages" \
        eval 'grep -q "\"class\": \"7b\", \"date\": \"[0-9]*-12-18\", \"period\": \"1\"" "$work/print.json" && grep -q "\"messages\": \[\"Stand: " "$work/print.json"'
    check "--print fits the terminal's width" eval '[ "$(COLUMNS=60 print_plan | LC_ALL=C.UTF-8 wc -L)" -le 60 ]'
    check "a usage error exits with 2" eval 'print_plan --format xml 2>/dev/null; [ $? -eq 2 ]'
    check "an unknown option starts nothing, says how to call and exits with 2" \
        eval 'without_display "$build/mirvel" --bogus 2>"$work/usage.err"; [ $? -eq 2 ] && grep -q "^Aufruf: mirvel" "$work/usage.err"'
    stop_service
    check "a failed fetch exits with 1 and says why" \
        eval 'print_plan --format csv >"$work/print.out" 2>"$work/print.err"; [ $? -eq 1 ] && [ ! -s "$work/print.out" ] && grep -q "nicht abgerufen" "$work/print.err"'
    check "--offline prints the cached plan" eval 'print_plan --offline --format ics >"$work/print.ics" && grep -q "^SUMMARY:7b\\\\, 1\\\\, Chemie" "$work/print.ics"'
}

# --- a version file naming release 9 brings the update notice
scenario_update_notice() {
    given_used_settings ""
    given_tray
    given_service --release 9
    [ -n "$wm" ] && start_focus_holder
    start_program
    check "a newer release brings the update notice" wait_for 200 eval '[ -n "$(notice_window)" ]'
    if [ -n "$wm" ]; then
        check "the notice leaves the keyboard where it was" holder_focused
        stop_focus_holder
    fi
    import -window root "$artifacts/update-notice.png" 2>/dev/null
    check "kein Bedarf puts the notice away" decline_update
    check "the program goes on" eval '! program_gone'
    check "the program ends" end_program
}

# --- without a tray host the window shows at once, risen where it was
# placed, and the slide works from there; a panel that comes after the
# program, as at many logins, takes the icon and the window
scenario_late_tray() {
    given_used_settings ""
    given_no_tray
    given_service
    start_program
    check "without a tray the window shows at once" wait_for 200 window_visible
    # Whole until pointed at, wherever the pointer was at start; then
    # leaving the window to the left lets it sink, and pointing at the part
    # that still shows brings it up again, whole on the screen. Started with
    # the slide state empty, it would never sink.
    check "leaving it after pointing at it lets it sink" point_in_and_leave
    xdotool mousemove 1000 795
    last_top=""
    check "pointing at what shows brings it up, whole on the screen" wait_for 100 risen_on_screen
    start_tray
    check "a tray host that comes later takes the icon" wait_for 200 icon_in_tray
    check "and the window goes down into it" wait_for 100 sunk
    point_at_icon
    check "pointing at the icon brings it up" wait_for 100 window_visible
    check "the program ends" end_program
}

# --- no tray host comes at all (GNOME without an extension): after a while
# the program tells how to bring the plan back, as a notification where a
# server runs, else in the window
scenario_no_tray_notice() {
    given_used_settings ""
    given_no_tray
    given_service
    start_program
    check "without a tray the window shows" wait_for 200 window_visible
    if [ -n "$notification_server" ]; then
        check "a tray that never comes is told as a notification" wait_for 150 notified 'mirvel --show'
    else
        check "a tray that never comes is told in the window" \
            wait_for 150 tree_has '^label\t.*mirvel --show'
    fi
    check "the program ends" eval 'kill "$program" && wait_for 100 program_gone'
}

# --- without a session bus at all: the program starts, refreshes and tells
# it in its own balloon
scenario_no_session_bus() {
    given_used_settings 1
    given_tray
    given_service
    local session_bus=$DBUS_SESSION_BUS_ADDRESS
    no_bus
    mark_time
    start_program_in_tray
    export DBUS_SESSION_BUS_ADDRESS=$session_bus
    check "without a session bus the plan is saved" wait_for 200 saved_since_mark "$work/plan.html"
    refresh_from_menu
    check "and a refresh is told in our own balloon" wait_for 100 eval '[ -n "$(balloon_window)" ]'
    check "the program ends" end_program
}

# --- a vertical panel at the left edge: the window rises beside it, clear
# of the icon, and moving away to the right lets it sink
scenario_left_panel() {
    given_used_settings ""
    given_tray left
    given_service
    start_program
    check "a panel at the left edge takes the icon" wait_for 200 icon_in_tray
    point_at_icon
    check "beside a panel at the left the window rises next to it" wait_for 100 beside_left_panel
    import -window root "$artifacts/left-panel.png" 2>/dev/null
    xdotool mousemove 1000 300
    check "moving away from the panel lets it sink" wait_for 100 sunk
    check "the program ends" end_program
}

# --- a vertical panel at the right edge with the icon in its middle: the
# window rises only as far as the screen allows, wholly on it, clear of the
# panel where a window manager keeps it free, and sinks when left
scenario_right_panel_middle() {
    given_used_settings ""
    given_no_tray
    tray_edge=right tray_align=center start_tray
    given_service
    start_program
    check "a panel at the right edge takes the icon" wait_for 200 icon_in_tray
    point_at_icon
    last_top=""
    check "beside an icon in the panel's middle the window lies wholly on the screen" \
        wait_for 100 beside_right_panel
    import -window root "$artifacts/right-panel.png" 2>/dev/null
    xdotool mousemove 200 300
    check "moving away from the panel lets it sink" wait_for 100 sunk
    # The menu's helper waits for the window to rest on the pointer's row,
    # which it cannot here.
    check "the program ends" eval 'kill "$program" && wait_for 100 program_gone'
}

# --- two monitors side by side, the tray on the second (not the primary):
# the window rises at the right edge of the tray's monitor. The monitors are
# set before the program and the panel start, as at a login.
scenario_two_monitors() {
    given_used_settings ""
    given_no_tray
    given_service
    xrandr --setmonitor first 640/169x800/211+0+0 screen >/dev/null
    xrandr --setmonitor second 640/169x800/211+640+0 none >/dev/null
    tray_monitor=1 start_tray
    start_program
    check "a panel on the second monitor takes the icon" wait_for 200 icon_in_tray
    point_at_icon
    check "on two monitors the window rises at the tray's monitor's right edge" wait_for 100 at_second_monitors_edge
    import -window root "$artifacts/two-monitors.png" 2>/dev/null
    check "the program ends" end_program
}

run_scenarios first_start slide tray_restart interval_menu alert options_class options_server \
    balloon service_goes_away kept_plan changes_only single_instance slow_service screen_reader \
    keyboard_options keyboard_options_without_tray keyboard_window \
    print update_notice late_tray no_tray_notice no_session_bus left_panel right_panel_middle two_monitors
checks_done e2e
