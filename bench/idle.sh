#!/usr/bin/env bash
# Idle cost of the running program with its window down: CPU time and
# wake-ups per second of its whole process tree (the program and the view's
# engine processes) over a measured span, in a virtual session with a tray.
# Usage: idle.sh BUILD_DIR [SECONDS]
set -uo pipefail

build=$(cd "${1:?build folder}" && pwd)
seconds=${2:-60}
work=$(mktemp -d /tmp/mirvel-idle-XXXXXX)
source "$(dirname "$0")/../tests/e2e/session.sh"
trap session_cleanup EXIT
start_display || exit 1
start_tray || exit 1
start_service || exit 1
prepare_program
start_program
wait_for 300 icon_in_tray || { echo "the program did not start"; exit 1; }
sleep 10 # let start-up settle

tree() {
    local all=("$1") i=0
    while ((i < ${#all[@]})); do
        for child in $(cat /proc/"${all[i]}"/task/*/children 2>/dev/null); do all+=("$child"); done
        i=$((i + 1))
    done
    echo "${all[@]}"
}
# One line per thread of the tree: id, CPU ticks (user + system), context
# switches. Threads that come or go between two snapshots are left out.
snapshot() {
    for pid in $(tree "$program"); do
        for task in /proc/"$pid"/task/*; do
            local stat ticks
            stat=$(cat "$task/stat" 2>/dev/null) || continue
            # Fields after the command name, which may hold blanks.
            read -r -a r <<<"${stat##*) }"
            ticks=$((r[11] + r[12]))
            awk -v id="${task##*/}" -v t="$ticks" \
                '/ctxt_switches/ { s += $2 } END { print id, t, s }' "$task/status" 2>/dev/null
        done
    done | sort
}

# Measures one span and prints its row.
span() {
    snapshot >"$work/before"
    sleep "$seconds"
    snapshot >"$work/after"
    join "$work/before" "$work/after" | awk -v hz="$(getconf CLK_TCK)" -v sec="$seconds" -v what="$1" '
        { t += $4 - $2; s += $5 - $3 }
        END {
            core = 100 * t / hz / sec
            printf "%-28s %10d %12.3f %12.1f\n", what, sec, core, s / sec
            printf "| idle, window %s, %d s | %.3f %% of a core, %.1f wake-ups/s | | | < 0.2 %% of a core | %s |\n",
                what, sec, core, s / sec, core < 0.2 ? "yes" : "NO"
        }'
}

printf '%-28s %10s %12s %12s\n' "idle cost" "seconds" "% of a core" "wake-ups/s"
span "never shown"

# Show the window from the tray icon, then put it down with its close button.
point_at_icon
sleep 3
window=$(xdotool search --onlyvisible --name '^Mirvel$' | head -n1)
[ -n "$window" ] || { echo "the window did not show"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH - 13)) $((Y + 14)) click 1
sleep 3
span "shown, then down"
