#!/usr/bin/env bash
# Builds and runs the benchmarks; each prints its figures side by side with
# what it is measured against, in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
build/bench/mirvel-bench-pipeline
echo
build/bench/mirvel-bench-fetch
echo
build/bench/mirvel-bench-memory 2>/dev/null
