#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own: the
# program's subsystems and the host stack as platform <- gfxservice, packpic
# <- editor/screen <- files <- editor/command <- host <- host/window, and
# host <- host/web.
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"

# What each layer may include besides itself.
declare -A allowed=(
  [platform]="platform"
  [gfxservice]="platform gfxservice"
  [packpic]="platform packpic"
  [editor/screen]="platform gfxservice packpic editor/screen"
  [files]="platform gfxservice packpic editor/screen files"
  [editor/command]="platform gfxservice packpic editor/screen files editor/command"
  [host]="platform gfxservice packpic editor/screen files editor/command host"
  [host/web]="platform gfxservice packpic editor/screen files editor/command host host/web"
)

layer_of() {
  case $1 in
    platform/*) echo platform ;;
    gfxservice/*) echo gfxservice ;;
    packpic/*) echo packpic ;;
    editor/screen/*) echo editor/screen ;;
    editor/command/*) echo editor/command ;;
    files/*) echo files ;;
    host/window/*) echo host/window ;;
    host/web/*) echo host/web ;;
    host/*) echo host ;;
    *) echo other ;;
  esac
}

bad=0
for layer in platform gfxservice packpic editor/screen files editor/command host host/web; do
  while IFS= read -r line; do
    file=${line%%:*}
    header=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${line#*:}")
    [[ $(layer_of "$file") == "$layer" ]] || continue
    target=$(layer_of "$header")
    [[ $target == other ]] && continue
    if [[ " ${allowed[$layer]} " != *" $target "* ]]; then
      echo "$file includes $header, which lies above $layer"
      bad=1
    fi
  done < <(grep -rHE '^#include "' "$layer" --include='*.cpp' --include='*.h' | grep -v '^host/window/' || true)
done
exit $bad
