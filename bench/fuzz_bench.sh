#!/usr/bin/env bash
# The fuzz targets that load editor files, each run for a fixed number of
# inputs on a copy of its seed corpus as `make fuzz` runs it: executions per
# second of the whole run (start-up included), the median of three rounds,
# against the goal of at least 20,000 a second each.
# Usage: bench/fuzz_bench.sh FUZZ_BUILD [INPUTS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?fuzz build folder}
inputs=${2:-100000}
goal=20000
rounds=3

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for name in gra_load gfx_load asc_load; do
    rates=()
    for round in $(seq "$rounds"); do
        work="$scratch/$name-$round"
        mkdir -p "$work"
        cp "tests/fuzz/corpus/$name/"* "$work/"
        start=$(date +%s%N)
        "$build/fuzz/${name}_fuzz" -runs="$inputs" -seed="$round" -max_len=4096 -print_final_stats=1 \
            "$work" >"$work.log" 2>&1
        end=$(date +%s%N)
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work.log" | tail -n 1)
        rates+=($((${runs:-0} * 1000000000 / (end - start))))
    done
    median=$(printf '%s\n' "${rates[@]}" | sort -n | sed -n "$(((rounds + 1) / 2))p")
    verdict=MISSED
    [ "$median" -ge "$goal" ] && verdict=MET
    printf '%-9s %6d executions/s (rounds: %s)  goal: at least %d executions/s (%s)\n' \
        "$name" "$median" "${rates[*]}" "$goal" "$verdict"
done
