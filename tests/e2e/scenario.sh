# The state each end-to-end scenario starts from, set up by the scenario
# itself: whatever the one before left (a program still running after a
# failed check, a tray host at another edge, a stopped service) is put right
# first. Source it after session.sh and tray_user.sh.

# No program of a scenario before, no configuration, cache or saved plan,
# the pointer away from the tray; then a configuration of these lines, if
# any ("[prefs]", "F5=2", ...).
given_settings() {
    if [ -n "${program:-}" ] && ! program_gone; then
        kill "$program" 2>/dev/null
        wait_for 100 program_gone
    fi
    rm -rf "$APPDATA" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$work"/plan*.html
    mkdir -p "$APPDATA"
    xdotool mousemove 300 300
    [ $# -eq 0 ] || printf '%s\n' "$@" >"$ini"
}
# What a user has after the first start: the welcome shown, the plan saved
# on every refresh, the notification mode given (none when empty), and the
# lines that follow.
given_used_settings() {
    local mode=$1
    shift
    given_settings "[prefs]" "opens=0" ${mode:+"F5=$mode"} "[save]" "auto=$work/plan.html" "$@"
}

stop_tray() {
    [ -n "${tray_pid:-}" ] || return 0
    kill "$tray_pid" 2>/dev/null
    wait_for 50 eval '! tray_panel'
}
# No tray host, and the screen one monitor.
given_no_tray() {
    stop_tray
    xrandr --delmonitor first >/dev/null 2>&1
    xrandr --delmonitor second >/dev/null 2>&1
}
# A tray host of its own at this edge (the variant's when none).
given_tray() {
    given_no_tray
    tray_edge=${1:-$tray_edge} start_tray
}

stop_service() {
    [ -n "${service_pid:-}" ] || return 0
    kill "$service_pid" 2>/dev/null
    wait_for 50 eval '! kill -0 "$service_pid" 2>/dev/null'
}
# The sample plan service anew, with these options (--page, --delay, ...).
given_service() {
    stop_service
    start_service "$@"
}

# The sample plan page with a row more, for class 7b on Friday the 18th.
page_with_new_row() {
    sed 's|</table>|<tr><td>Fr, 18.12.</td><td>1</td><td>Chemie</td><td>Wolf</td><td>Brunner</td><td>Labor</td><td>neu eingetragen</td></tr></table>|' \
        "$sample_page"
}
sample_page=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../sample/pages" && pwd)/supp.html

# The program, started and in the tray.
start_program_in_tray() {
    start_program "$@"
    wait_for 200 icon_in_tray
}
# Whether the plan file is newer than the mark set with `mark_time`: this
# scenario's, not one of a run before.
mark_time() { touch "$work/mark"; }
saved_since_mark() { [ "$1" -nt "$work/mark" ]; }

# Runs the scenarios named, each after a line that names it; with
# MIRVEL_E2E_ONLY set, only those it lists (by name, blank-separated).
run_scenarios() {
    local name
    for name in "$@"; do
        [ -z "${MIRVEL_E2E_ONLY:-}" ] || [[ " $MIRVEL_E2E_ONLY " == *" $name "* ]] || continue
        echo "-- $name"
        "scenario_$name"
    done
}
