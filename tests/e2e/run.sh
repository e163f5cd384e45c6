#!/usr/bin/env bash
# End-to-end scenarios: the real program under Xvfb with trayer as the tray
# host, driven with xdotool as a user would, checked through what it writes
# and shows. Usage: run.sh BUILD_DIR [openbox] [top] [dunst]
#   openbox  under a window manager (else none)
#   top      the tray at the top of the screen (else at the bottom)
#   dunst    a notification server on a private session bus (else no bus)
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
source "$(dirname "$0")/session.sh"
trap session_cleanup EXIT
start_display || exit 1
# A compositor, so that the alert's fading shows on the screen.
xcompmgr >"$work/xcompmgr.log" 2>&1 &
pids+=($!)
if [ -n "$wm" ]; then start_wm || exit 1; fi
if [ -n "$notification_server" ]; then
    start_bus && start_notification_server || exit 1
else
    no_bus
fi
start_tray || exit 1
start_service || exit 1
prepare_program
echo "e2e: window manager ${wm:-none}, tray at the $tray_edge, notifications ${notification_server:-our own}"

source "$(dirname "$0")/checks.sh"
source "$(dirname "$0")/tray_user.sh"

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
open_submenu() {
    xdotool key "$@" Right
    wait_for 100 menu_open 2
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

# --- first start: the configuration is created and the icon enters the tray
[ -n "$wm" ] && start_focus_holder
start_program
check "first start stores the default interval" wait_for 200 ini_has "int=1800000"
check "first start marks the welcome as shown" wait_for 50 ini_has "opens=0"
check "the icon sits in the tray" wait_for 100 icon_in_tray
check "the window stays hidden at start" eval '! window_visible'

# --- pointing at the icon: the window rises until its bottom edge rests on
# the pointer's height
check "the welcome alert greets the new user" wait_for 50 alert_at_corner
# Watched from the start: a busy machine must not miss the fading.
spy_opacity "$(alert_window)"
check "and shows all four lines" eval '[ "$(win_info "$(alert_window)" | awk "/Height:/ {print \$2}")" -gt 76 ]'
if [ -n "$wm" ]; then
    check "the alert leaves the keyboard where it was" holder_focused
    stop_focus_holder
fi
# Without a window manager the work area is the whole screen, so the alert
# covers the tray: wait until it has faded out.
check "the welcome alert fades out" wait_for 100 eval '[ -z "$(alert_window)" ]'
check "the fading goes through partial opacity" faded_partly
point_at_icon
anchor=$iy
check "pointing at the icon shows the window" wait_for 50 window_visible
check "the window rests on the pointer's height" wait_for 50 rests_on "$anchor"
import -window root "$artifacts/window.png" 2>/dev/null
check "the window has no taskbar entry" no_taskbar_entry

# --- leaving it to the left lets it sink out of sight
xdotool mousemove 300 500
check "leaving the window lets it sink" wait_for 50 sunk

# --- up again, then the panel's close button sinks it
point_at_icon
check "pointing again brings it up" wait_for 50 rests_on "$anchor"
eval "$(xdotool getwindowgeometry --shell "$(main_window)" 2>/dev/null)"
xdotool mousemove $((X + WIDTH - 4 - 9)) $((Y + 14)) click 1
check "the close button sinks the window" wait_for 50 sunk

# --- a restarted tray host gets the icon back
kill "$tray_pid"
wait_for 50 eval '! tray_panel'
start_tray
check "the icon returns when the tray host restarts" wait_for 100 icon_in_tray

# --- the interval menu: "Automatisch aktualisieren", "5 min"
open_tray_menu
open_submenu Down Down Down
xdotool key Down Down Down Return
check "choosing 5 min stores 300000" wait_for 50 ini_has "int=300000"

# --- "Programm beenden"
check "the program ends" end_program
check "the interval is kept" ini_has "int=300000"
check "the icon leaves the tray" wait_for 50 eval '! icon_in_tray'

# --- the desktop alert as refresh notice
sed -i 's/^\[prefs\]$/[prefs]\nF5=2/' "$ini"
printf '[save]\nauto=%s\n' "$work/plan.html" >>"$ini"
start_program
wait_for 200 icon_in_tray
# The first refresh, which is never announced, ends start-up.
check "the first refresh saves the plan" wait_for 200 test -s "$work/plan.html"
check "no welcome at the second start" eval '[ -z "$(alert_window)" ]'
refresh_from_menu
check "a refresh shows the alert in the corner" wait_for 50 alert_at_corner
import -window root "$artifacts/alert.png" 2>/dev/null

# --- the options dialog from the tray menu: a new class, saved with Enter
# The alert covers the tray, and holds while the pointer is on it.
xdotool mousemove 300 300
wait_for 100 eval '[ -z "$(alert_window)" ]'
# From the bottom: "Programm beenden", "Mit der Anmeldung starten", "Optionen..."
choose_from_tray_menu Up Up Up
check "Optionen... opens the dialog" wait_for 50 eval '[ -n "$(options_window)" ]'
import -window root "$artifacts/options.png" 2>/dev/null
xdotool windowfocus --sync "$(options_window)" 2>/dev/null
xdotool key Tab Tab ctrl+a
xdotool type 7b
xdotool key Return
check "Enter saves and the next plan is the new class's" wait_for 100 grep -q 'Klasse 7b' "$work/plan.html"
check "the class is stored" ini_has "class=7b"
check "the program ends" end_program

# --- the school's server set in the options alone, the program's own dead
own_service=$MIRVEL_PLAN_SERVICE
export MIRVEL_PLAN_SERVICE=http://127.0.0.1:1
touch "$work/before-server"
start_program
wait_for 200 icon_in_tray
choose_from_tray_menu Up Up Up
check "Optionen... opens the dialog again" wait_for 50 eval '[ -n "$(options_window)" ]'
xdotool windowfocus --sync "$(options_window)" 2>/dev/null
# From the user name to the server: the seventh field in the tab order.
xdotool key Tab Tab Tab Tab Tab Tab Tab ctrl+a
xdotool type "${own_service#http://}"
xdotool key Return
check "the server is stored as an address" wait_for 50 ini_has "server=$own_service"
check "and the plan comes from there" wait_for 100 eval '[ "$work/plan.html" -nt "$work/before-server" ]'
check "the program ends" end_program
export MIRVEL_PLAN_SERVICE=$own_service
sed -i '/^server=/d' "$ini"

# --- the balloon tip: a desktop notification where a server runs, else our
# own window near the icon; pointing at the icon removes it either way
# Our balloon: the program's window 300 pixels wide.
balloon_window() {
    local w
    for w in $(xdotool search --onlyvisible --classname mirvel 2>/dev/null); do
        [ "$(win_info "$w" | awk '/Width:/ {print $2}')" = 300 ] && { echo "$w"; return; }
    done
}
notified() { grep -q "$1" "$work/notifications.log"; }
notification_shown() { [ -n "$(xdotool search --onlyvisible --classname Dunst 2>/dev/null)" ]; }
sed -i 's/^F5=2$/F5=1/' "$ini"
touch "$work/before-start"
start_program
wait_for 200 icon_in_tray
wait_for 200 eval '[ "$work/plan.html" -nt "$work/before-start" ]'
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
sed -i 's/^F5=1$/F5=2/' "$ini"

# --- the plan service goes away mid-run: the last plan stays, with a line
# above it that says so; the service comes back and the line goes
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
alert_gone() { [ -z "$(alert_window)" ]; }
# The plans of the run before hold class 7b too: this run's are told by
# their time. A refresh keeps the plan before it saves it.
touch "$work/before-7b"
start_program
wait_for 200 icon_in_tray
check "the plan of class 7b is saved" \
    wait_for 200 eval '[ "$work/plan.html" -nt "$work/before-7b" ] && grep -q "Klasse 7b" "$work/plan.html"'
check "and kept for the next start" eval '[ "$work/cache/mirvel/plan.cache" -nt "$work/before-7b" ] &&
    grep -q "Klasse 7b" "$work/cache/mirvel/plan.cache"'
cp "$work/plan.html" "$work/plan-before.html"
cp "$work/cache/mirvel/plan.cache" "$work/cache-before"
service_port=${MIRVEL_PLAN_SERVICE##*:}
kill "$service_pid"
wait_for 50 eval '! kill -0 "$service_pid" 2>/dev/null'
refresh_from_menu
check "a failed refresh is told" wait_for 100 eval '[ -n "$(alert_window)" ]'
check "and leaves one line on stderr" \
    grep -q "^mirvel: Aktualisieren fehlgeschlagen: Server nicht erreichbar" "$work/mirvel.log"
check "the auto-saved plan is kept" cmp -s "$work/plan.html" "$work/plan-before.html"
check "the kept plan is kept" cmp -s "$work/cache/mirvel/plan.cache" "$work/cache-before"
xdotool mousemove 300 300
wait_for 150 alert_gone
point_at_icon
wait_for 50 rests_on "$iy"
check "the plan stays with a line above it" wait_for 50 status_line_shown
import -window root "$artifacts/not-refreshed.png" 2>/dev/null
start_service --port "$service_port"
refresh_from_menu
check "the refresh works again" wait_for 100 eval '[ -n "$(alert_window)" ]'
xdotool mousemove 300 300
wait_for 150 alert_gone
point_at_icon
wait_for 50 rests_on "$iy"
check "the line goes when the plan is fresh" wait_for 50 status_line_gone
check "the program ends" end_program

# --- a restart without the service shows the kept plan with its age
kill "$service_pid"
wait_for 50 eval '! kill -0 "$service_pid" 2>/dev/null'
start_program
wait_for 200 icon_in_tray
point_at_icon
wait_for 50 rests_on "$iy"
check "without the service the kept plan shows with a line" wait_for 100 status_line_shown
import -window root "$artifacts/kept-plan.png" 2>/dev/null
check "the program ends" end_program

# --- changes only: a plan that gains a row says so, naming the row
page="$work/page.html"
cp "$(dirname "$0")/../../sample/pages/supp.html" "$page"
start_service --page "$page"
sed -i 's/^F5=2$/F5=4/' "$ini"
# The alert, once it has told this text; its title carries what it says.
alert_told() { xdotool search --name "^Mirvel-Hinweis – $1" >/dev/null 2>&1; }
saved_after() { [ "$work/plan.html" -nt "$1" ]; }
touch "$work/before-start"
start_program
wait_for 200 icon_in_tray
check "the first refresh compares with the kept plan" wait_for 200 saved_after "$work/before-start"
check "an unchanged plan is not told" eval '! alert_told "Plan geändert"'
sed 's|</table>|<tr><td>Fr, 18.12.</td><td>1</td><td>Chemie</td><td>Wolf</td><td>Brunner</td><td>Labor</td><td>neu eingetragen</td></tr></table>|' \
    "$page" >"$page.new" && mv "$page.new" "$page"
refresh_from_menu
check "a new row is told by name" \
    wait_for 100 alert_told "Plan geändert: Neu: 7b, Fr, 18.12., 1, Chemie, Wolf, Brunner, Labor"
import -window root "$artifacts/plan-changed.png" 2>/dev/null
check "the saved plan is not marked" eval '! grep -q data-mirvel-new "$work/plan.html"'

# --- one program: a second start hands over to the running one
# This session's programs: those this script started (others may run beside
# it on the machine).
mirvel_processes() { ps --ppid $$ -o stat=,comm= | awk '$1 !~ /Z/ && $2 == "mirvel"' | wc -l; }
wait_for 50 sunk
check "a second start hands over and ends" \
    eval 'timeout 10 "$build/mirvel" >/dev/null 2>&1 && [ "$(mirvel_processes)" -eq 1 ]'
check "the running program shows its window" wait_for 50 window_visible
check "the program ends" end_program

# --- a slow service: the menu answers while the plan is on its way, and
# ending the program does not wait for it
kill "$service_pid"
wait_for 50 eval '! kill -0 "$service_pid" 2>/dev/null'
start_service --delay 600000
start_program
wait_for 200 icon_in_tray
check "the menu opens while the plan is on its way" open_tray_menu
xdotool key Escape
check "the program ends at once while the plan is on its way" end_program
kill "$service_pid"
wait_for 50 eval '! kill -0 "$service_pid" 2>/dev/null'
start_service --page "$page"

# --- a screen reader, where a session bus runs: the accessibility bus, and
# the program's tree read as Orca reads it
if [ -n "$notification_server" ]; then
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1 &
    pids+=($!)
    accessible() { /usr/bin/python3 "$(dirname "$0")/accessible_tree.py" 2>/dev/null; }
    # Read whole before it is searched (see tray_panel).
    tree_has() {
        local tree
        tree=$(accessible)
        grep -qP "$1" <<<"$tree"
    }
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
    wait_for 200 icon_in_tray
    point_at_icon
    wait_for 50 rests_on "$iy"
    check "a screen reader reads the plan row by row" \
        wait_for 100 tree_has '^document frame\tSupplierplan\t.*Klasse 7b.*\\n.*Mathematik'
    choose_from_tray_menu Up Up Up
    check "and the options' fields by their labels" \
        wait_for 100 eval 'tree_has "^text\tServer\t" && tree_has "^password text\tPasswort\t"'
    accessible >"$artifacts/accessible-tree.txt"
    xdotool key Escape
    check "the program ends" end_program
fi

# --- the plan for scripts, without a display
print_plan() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$build/mirvel" --print "$@"; }
check "--print prints the plan as JSON" eval 'print_plan --format json >"$work/print.json" && grep -q "\"Chemie\"" "$work/print.json"'
check "--print tells each row's class and date, and the page's messages" \
    eval 'grep -q "\"class\": \"7b\", \"date\": \"[0-9]*-12-18\", \"period\": \"1\"" "$work/print.json" && grep -q "\"messages\": \[\"Stand: " "$work/print.json"'
check "--print fits the terminal's width" eval '[ "$(COLUMNS=60 print_plan | LC_ALL=C.UTF-8 wc -L)" -le 60 ]'
check "a usage error exits with 2" eval 'print_plan --format xml 2>/dev/null; [ $? -eq 2 ]'
check "an unknown option starts nothing, says how to call and exits with 2" \
    eval 'env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$build/mirvel" --bogus 2>"$work/usage.err"; [ $? -eq 2 ] && grep -q "^Aufruf: mirvel" "$work/usage.err"'
kill "$service_pid"
wait_for 50 eval '! kill -0 "$service_pid" 2>/dev/null'
check "a failed fetch exits with 1 and says why" \
    eval 'print_plan --format csv >"$work/print.out" 2>"$work/print.err"; [ $? -eq 1 ] && [ ! -s "$work/print.out" ] && grep -q "nicht abgerufen" "$work/print.err"'
check "--offline prints the cached plan" eval 'print_plan --offline --format ics >"$work/print.ics" && grep -q "^SUMMARY:7b\\\\, 1\\\\, Chemie" "$work/print.ics"'

# --- a version file naming release 9 brings the update notice
notice_window() {
    local w
    for w in $(xdotool search --onlyvisible --name '^Mirvel$' 2>/dev/null); do
        [ "$(win_info "$w" | awk '/Width:/ {print $2}')" = 222 ] && { echo "$w"; return; }
    done
}
start_service --release 9
[ -n "$wm" ] && start_focus_holder
start_program
check "a newer release brings the update notice" wait_for 200 eval '[ -n "$(notice_window)" ]'
if [ -n "$wm" ]; then
    check "the notice leaves the keyboard where it was" holder_focused
    stop_focus_holder
fi
import -window root "$artifacts/update-notice.png" 2>/dev/null
# "kein Bedarf", the second button. A window manager may still be placing
# the notice when it first shows, so a click that found no button is
# repeated where the notice is then.
decline_update() {
    local attempt
    for attempt in 1 2 3; do
        # xwininfo, not xdotool: xdotool counts a window manager's frame twice.
        read -r X Y < <(win_info "$(notice_window)" | awk '/Absolute upper-left/ {printf "%s ", $4}')
        [ -n "$Y" ] || return 1
        xdotool mousemove $((X + 116 + 43)) $((Y + 95 + 12)) click 1
        wait_for 30 eval '[ -z "$(notice_window)" ]' && return 0
    done
    return 1
}
check "kein Bedarf puts the notice away" decline_update
check "the program goes on" eval '! program_gone'
check "the program ends" end_program

# --- without a tray host the window shows at once, risen where it was
# placed, and the slide works from there
kill "$tray_pid"
wait_for 50 eval '! tray_panel'
start_program
check "without a tray the window shows at once" wait_for 200 window_visible
# Wherever the pointer was at start: leaving the window to the left lets it
# sink, and pointing at the part that still shows brings it up again, whole
# on the screen. Started with the slide state empty, it would never sink.
xdotool mousemove 300 500
check "leaving it lets it sink" wait_for 100 below_line 700
xdotool mousemove 1000 795
last_top=""
# Up, and resting there: the same top twice in a row.
risen_on_screen() {
    local top height
    top=$(window_top) height=$(window_height)
    [ -n "$top" ] && [ "$top" = "$last_top" ] && [ "$top" -ge 0 ] &&
        [ "$((top + height))" -le 800 ] && [ "$top" -lt 700 ] && return 0
    last_top=$top
    return 1
}
check "pointing at what shows brings it up, whole on the screen" wait_for 100 risen_on_screen

# --- the panel comes after the program, as at many logins
start_tray
check "a tray host that comes later takes the icon" wait_for 200 icon_in_tray
check "and the window goes down into it" wait_for 100 sunk
point_at_icon
check "pointing at the icon brings it up" wait_for 100 window_visible

# --- a vertical panel at the left edge: the window rises beside it, clear
# of the icon, and moving away to the right lets it sink
xdotool mousemove 700 300
wait_for 100 sunk
kill "$tray_pid"
wait_for 50 eval '! tray_panel'
tray_edge=left start_tray
check "a panel at the left edge takes the icon" wait_for 200 icon_in_tray
# Up beside the panel: resting on the pointer's row, left of the screen's
# middle and right of the icon.
beside_left_panel() {
    local left top height
    left=$(win_info "$(main_window)" | awk '/Absolute upper-left X:/ {print $4}')
    top=$(window_top) height=$(window_height)
    [ -n "$left" ] && [ -n "$top" ] && [ "$left" -gt "$ix" ] && [ "$left" -lt 640 ] &&
        { [ "$((top + height))" = "$iy" ] || [ "$top" = "$((iy + 1))" ]; }
}
point_at_icon
check "beside a panel at the left the window rises next to it" wait_for 100 beside_left_panel
import -window root "$artifacts/left-panel.png" 2>/dev/null
xdotool mousemove 1000 300
check "moving away from the panel lets it sink" wait_for 100 sunk

# --- two monitors side by side, the tray on the second (not the primary):
# the window rises at the right edge of the tray's monitor. The monitors are
# set before the program and the panel start, as at a login.
check "the program ends" end_program
kill "$tray_pid"
wait_for 50 eval '! tray_panel'
xrandr --setmonitor first 640/169x800/211+0+0 screen >/dev/null
xrandr --setmonitor second 640/169x800/211+640+0 none >/dev/null
tray_monitor=1 start_tray
start_program
check "a panel on the second monitor takes the icon" wait_for 200 icon_in_tray
# Resting at the second monitor's right edge, on the pointer's row.
at_second_monitors_edge() {
    [ "$(win_info "$(main_window)" | awk '/Absolute upper-left X:/ {print $4}')" = $((1280 - 434)) ] &&
        rests_on "$iy"
}
point_at_icon
check "on two monitors the window rises at the tray's monitor's right edge" wait_for 100 at_second_monitors_edge
import -window root "$artifacts/two-monitors.png" 2>/dev/null

checks_done e2e
