#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over every source the build
# compiles: the program's, the host's, the tests' and, when they are built,
# the benchmarks'; fails on any finding. Skipped
# (77) where clang-tidy is not installed.
set -euo pipefail
root=$1 build=$2
tidy=$(command -v run-clang-tidy-14 || command -v run-clang-tidy || true)
if [[ -z $tidy ]] || ! command -v clang-tidy-14 >/dev/null; then
  echo "clang-tidy 14 is not installed"
  exit 77
fi
exec "$tidy" -clang-tidy-binary "$(command -v clang-tidy-14)" -p "$build" -quiet -j "$(nproc)" \
  "^$root/(platform|gfxservice|packpic|editor|files|host|tests|bench)/"
