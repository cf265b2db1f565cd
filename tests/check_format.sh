#!/usr/bin/env bash
# Checks that every C++ source and header of the tree is as clang-format
# (the style in .clang-format) leaves it; names the files that are not and
# shows how. Skipped (77) where clang-format 14 is not installed.
set -euo pipefail
root=$1
format=$(command -v clang-format-14 || true)
if [[ -z $format ]]; then
  echo "clang-format 14 is not installed"
  exit 77
fi
cd "$root"
status=0
while IFS= read -r -d '' file; do
  if ! "$format" --style=file "$file" | diff -u --label "$file" --label "$file (formatted)" "$file" -; then
    status=1
  fi
done < <(find platform gfxservice packpic editor files host tests bench -name node_modules -prune -o \
           \( -name '*.cpp' -o -name '*.h' \) -type f -print0 | sort -z)
exit $status
