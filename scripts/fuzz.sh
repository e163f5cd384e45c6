#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for
# SECONDS (default 60), two at a time. Inputs that break a property land in
# build-fuzz/crashes/; copy each into fuzz/corpus/<target>/ so that the
# replay tests keep checking it. Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/setup.sh clang libclang-rt-14-dev >/dev/null
build=build-fuzz
cmake -S . -B $build -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DMIRVEL_BUILD_FUZZERS=ON \
    -DMIRVEL_BUILD_TESTS=OFF -DMIRVEL_BUILD_BENCH=OFF >/dev/null
targets=(ini int_text plan_text release plan_rows page_view)
cmake --build $build --target "${targets[@]/#/mirvel_fuzz_}" >/dev/null
mkdir -p $build/crashes

fuzz() {
    local name=$1 work=$build/corpus/$1 dict=() seeds=()
    mkdir -p "$work"
    [ -f fuzz/$name.dict ] && dict=(-dict=fuzz/$name.dict)
    # The view starts from the plan pages of the fidelity test as well.
    [ "$name" = page_view ] && seeds=(tests/data/pages)
    # The rows start from the timetable programs' export shapes.
    [ "$name" = plan_rows ] && seeds=(tests/data/exports)
    # The stored inputs are read but never written; new finds go to $work.
    if $build/fuzz/mirvel_fuzz_$name "$work" fuzz/corpus/$name "${seeds[@]}" "${dict[@]}" \
        -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix=$build/crashes/$name- -print_final_stats=1 \
        >$build/$name.log 2>&1; then
        echo "fuzz $name: clean, $(grep -o 'stat::number_of_executed_units: *[0-9]*' $build/$name.log | grep -o '[0-9]*$') runs in ${seconds} s"
    else
        echo "fuzz $name: FAILED, see $build/$name.log and $build/crashes/"
        tail -30 $build/$name.log
        return 1
    fi
}

status=0
for ((i = 0; i < ${#targets[@]}; i += 2)); do
    pids=()
    for name in "${targets[@]:i:2}"; do
        fuzz "$name" &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || status=1; done
done
exit $status
