#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over the program's and the
# host's sources as the build compiles them; fails on any finding. Skipped
# (77) where clang-tidy is not installed.
set -euo pipefail
root=$1 build=$2
tidy=$(command -v run-clang-tidy-14 || command -v run-clang-tidy || true)
if [[ -z $tidy ]] || ! command -v clang-tidy-14 >/dev/null; then
  echo "clang-tidy 14 is not installed"
  exit 77
fi
exec "$tidy" -clang-tidy-binary "$(command -v clang-tidy-14)" -p "$build" -quiet -j 2 \
  "^$root/(platform|gfxservice|packpic|editor|files|host)/"
