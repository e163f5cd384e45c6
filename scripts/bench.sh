#!/usr/bin/env bash
# Builds and runs the benchmarks; each prints its figures side by side with
# what it is measured against, in the same run, and the rows of the summary
# table printed last. IDLE_SECONDS sets the span of each idle measurement
# (default 60). With MIRVEL_BENCH_ENGINE=1 the footprint and start-up are
# also measured against a build with the browser engine view (built in
# build/webengine: it takes long and pulls the engine in).
set -euo pipefail
cd "$(dirname "$0")/.."
MIRVEL_CMAKE_ARGS="${MIRVEL_CMAKE_ARGS:-}" scripts/setup.sh xvfb trayer xdotool x11-utils
engine=build/webengine
if [[ ${MIRVEL_BENCH_ENGINE:-0} == 1 ]]; then
    MIRVEL_BUILD_DIR=$engine MIRVEL_CMAKE_ARGS="-DMIRVEL_VIEW=webengine -DMIRVEL_BUILD_TESTS=OFF" \
        scripts/setup.sh >/dev/null
fi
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
    xvfb-run -a build/bench/mirvel-bench-tray
    echo
    if [[ ${MIRVEL_BENCH_ENGINE:-0} == 1 ]]; then
        build/bench/mirvel-bench-footprint --against $engine/bench/mirvel-bench-footprint
        echo
        build/bench/mirvel-bench-startup --against $engine/bench/mirvel-bench-startup
        echo
    fi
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
