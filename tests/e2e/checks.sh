# Counting checks for the end-to-end scenarios: each names what it shows and
# leaves a screenshot in $artifacts when it fails. Source it after setting
# `artifacts`; end with `checks_done`.

passed=0
failed=0
check() {
    local name=$1
    shift
    if "$@"; then
        echo "ok: $name (${SECONDS} s)"
        passed=$((passed + 1))
    else
        echo "FAILED: $name"
        failed=$((failed + 1))
        take_picture "$artifacts/failure-${name// /-}.png"
    fi
}

# The screen as a picture; a scenario on another display server redefines it.
take_picture() { import -window root "$1" 2>/dev/null; }

# Says how it went and exits with it.
checks_done() {
    echo "$1: $passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    exit
}
