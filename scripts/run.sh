#!/usr/bin/env bash
# Builds and starts Mirvel. Without MIRVEL_PLAN_SERVICE in the environment it
# also starts the bundled sample plan service on 127.0.0.1 and points the
# program at it. Arguments go to the program (for example -debug full).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

service_pid=""
cleanup() { [ -z "$service_pid" ] || kill "$service_pid" 2>/dev/null || true; }
trap cleanup EXIT

if [ -z "${MIRVEL_PLAN_SERVICE:-}" ]; then
    port_file=$(mktemp)
    build/mirvel-sample-service --port 0 >"$port_file" &
    service_pid=$!
    for _ in $(seq 100); do grep -q '^port ' "$port_file" && break; sleep 0.05; done
    port=$(sed -n 's/^port //p' "$port_file")
    rm -f "$port_file"
    [ -n "$port" ] || { echo "the sample plan service did not start" >&2; exit 1; }
    export MIRVEL_PLAN_SERVICE="http://127.0.0.1:$port"
    export MIRVEL_VERSION_URL="http://127.0.0.1:$port/mirvel/version.txt"
    echo "sample plan service at $MIRVEL_PLAN_SERVICE"
fi

# The platform is the program's own choice: on a Wayland desktop it runs on
# Wayland itself (under XWayland its window would land off the screen).
build/mirvel "$@"
