#!/usr/bin/env bash
# Builds and runs the benchmarks; each prints its figures side by side with
# what it is measured against, in the same run, and the rows of the summary
# table printed last. IDLE_SECONDS sets the span of each idle measurement
# (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
# The footprint and start-up benchmarks measure the default build against
# the same benchmarks built with the browser engine view (build-webengine/).
MIRVEL_CMAKE_ARGS="${MIRVEL_CMAKE_ARGS:-}" scripts/setup.sh xvfb trayer xdotool x11-utils
MIRVEL_BUILD_DIR=build-webengine MIRVEL_CMAKE_ARGS="-DMIRVEL_VIEW=webengine -DMIRVEL_BUILD_TESTS=OFF" \
    scripts/setup.sh >/dev/null
export QT_QPA_PLATFORM=offscreen
log=$(mktemp)
trap 'rm -f "$log"' EXIT
{
    build/bench/mirvel-bench-pipeline
    echo
    build/bench/mirvel-bench-rows
    echo
    build/bench/mirvel-bench-fetch
    echo
    build/bench/mirvel-bench-memory 2>/dev/null
    echo
    build/bench/mirvel-bench-footprint --against build-webengine/bench/mirvel-bench-footprint
    echo
    build/bench/mirvel-bench-startup --against build-webengine/bench/mirvel-bench-startup
    echo
    build/bench/mirvel-bench-slide 2>/dev/null
    echo
    build/bench/mirvel-bench-view 2>/dev/null
    echo
    build/bench/mirvel-bench-session 2>/dev/null
    echo
    bash bench/idle.sh build "${IDLE_SECONDS:-60}"
    echo
    bash bench/install_size.sh
} | tee "$log" | grep -v '^| '
echo
echo "| what | figure | against | ratio | goal | met |"
echo "|---|---|---|---|---|---|"
grep '^| ' "$log"
