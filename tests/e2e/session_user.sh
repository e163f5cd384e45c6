# Commands of a desktop session's user, in the session's environment only.
# Source it after defining `session_environment`, which sets the array
# `environment` to the session's variables as they stand, and `user`, the
# session's user (setpriv becomes it where the test runs as someone else).

# The command, in `cmd`.
user_command() {
    cmd=()
    [ "$user" != "$(id -un)" ] && cmd=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups)
    session_environment
    cmd+=(env -i "${environment[@]}" "$@")
}
as_user() {
    user_command "$@"
    "${cmd[@]}"
}
# Every call to the session's notification server, in notifications.log.
watch_notifications() {
    start_as_user "$work/notifications.log" \
        dbus-monitor --session "interface='org.freedesktop.Notifications'"
    wait_for 50 test -s "$work/notifications.log"
}
notified() { grep -q "$1" "$work/notifications.log"; }
# Started in the background, its output in a file; its process id (setpriv
# and env hand theirs on) in `started`.
start_as_user() {
    local out=$1
    shift
    user_command "$@"
    "${cmd[@]}" >"$out" 2>&1 &
    started=$!
    pids+=("$started")
}
