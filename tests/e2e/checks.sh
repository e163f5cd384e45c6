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
        import -window root "$artifacts/failure-${name// /-}.png" 2>/dev/null
    fi
}

# Says how it went and exits with it.
checks_done() {
    echo "$1: $passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    exit
}
