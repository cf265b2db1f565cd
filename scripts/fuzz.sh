#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a set time each, on a work
# corpus in the build folder seeded from tests/fuzz/corpus/<name>/. A crasher
# is kept in tests/fuzz/regressions/<name>/, which the ordinary tests replay.
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build folder}
seconds=${2:-60}

found=0
total=0
for target in "$build"/fuzz/*_fuzz; do
    [ -x "$target" ] || continue
    stem=$(basename "$target")
    name=${stem%_fuzz}
    work="$build/fuzz-corpus/$name"
    kept="tests/fuzz/regressions/$name"
    mkdir -p "$work" "$kept"
    options=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$kept/" -max_len=4096)
    [ -f "tests/fuzz/$name.dict" ] && options+=(-dict="tests/fuzz/$name.dict")
    echo "== $name: ${seconds}s"
    log="$build/fuzz-$name.log"
    if ! "$target" "${options[@]}" "$work" "tests/fuzz/corpus/$name" >"$log" 2>&1; then
        found=1
        tail -n 40 "$log"
        echo "== $name: FINDING, kept in $kept/"
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    echo "== $name: ${runs:-0} executions"
    total=$((total + ${runs:-0}))
done
echo "== all targets: $total executions"
exit $found
