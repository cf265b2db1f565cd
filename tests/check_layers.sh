#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own. The
# program's subsystems stack as platform <- gfxservice, packpic <-
# editor/screen <- files <- editor/command; the host's rooms stand on them as
# output <- keyboard <- display <- desk <- script, with the help reference on
# nothing (the desk and the script take the largest file they carry from
# it), the converter on output and display, the studio's core on those, and
# the desktop process, the window and the page on top (the window beside
# the desktop, which opens it, and on the studio; the page apart from both;
# the program's entry on the desktop and the studio, for a link's palette). A
# layer's detail/ folder is private to it. The build holds the same order for
# calls: each room's library is linked alone with the rooms below it
# (host/CMakeLists.txt).
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"

program="platform gfxservice packpic editor/screen files editor/command"
shared="host/output host/keyboard host/display host/desk host/script host/help"
# What each layer may include besides itself.
declare -A allowed=(
  [platform]=""
  [gfxservice]="platform"
  [packpic]="platform"
  [editor/screen]="platform gfxservice packpic"
  [files]="platform gfxservice packpic editor/screen"
  [editor/command]="platform gfxservice packpic editor/screen files"
  [host/output]="$program"
  [host/keyboard]="$program host/output"
  [host/display]="$program host/output"
  [host/desk]="$program host/output host/keyboard host/display host/help"
  [host/script]="$program host/output host/keyboard host/display host/desk host/help"
  [host/convert]="$program host/output host/keyboard host/display"
  [host/help]=""
  [host/studio]="$program $shared host/convert"
  [host/desktop]="$program $shared host/convert"
  [host/window]="$program $shared host/convert host/desktop host/studio"
  [host/web]="$program $shared host/convert host/studio"
  [host]="$program $shared host/convert host/studio host/desktop"
)
layers="$program host/output host/keyboard host/display host/desk host/script host/help host/convert host/studio host/desktop host/window
  host/web host"

layer_of() {
  case $1 in
    platform/*) echo platform ;;
    gfxservice/*) echo gfxservice ;;
    packpic/*) echo packpic ;;
    editor/screen/*) echo editor/screen ;;
    editor/command/*) echo editor/command ;;
    files/*) echo files ;;
    host/output/*) echo host/output ;;
    host/keyboard/*) echo host/keyboard ;;
    host/display/*) echo host/display ;;
    host/desk/*) echo host/desk ;;
    host/script/*) echo host/script ;;
    host/convert/*) echo host/convert ;;
    host/help/*) echo host/help ;;
    host/studio/*) echo host/studio ;;
    host/desktop/*) echo host/desktop ;;
    host/window/*) echo host/window ;;
    host/web/*) echo host/web ;;
    host/*/*) echo unknown ;;
    host/*) echo host ;;
    *) echo other ;;
  esac
}

bad=0
# A layer's detail/ folder is its own: nothing outside the layer includes it.
while IFS= read -r line; do
  file=${line%%:*}
  header=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${line#*:}")
  owner=${header%%/detail/*}
  if [[ $file != "$owner"/* ]]; then
    echo "$file includes $header, a private header of $owner"
    bad=1
  fi
done < <(grep -rHE '^#include "[^"]*/detail/' platform gfxservice packpic editor files host bench tests \
           --include='*.cpp' --include='*.h' || true)
# A folder of the host that is no room above is a room this test does not know.
for dir in host/*/; do
  dir=${dir%/}
  if [[ $(layer_of "$dir/x") == unknown ]]; then
    echo "$dir is a room of the host that $(basename "$0") does not place"
    bad=1
  fi
done
while IFS= read -r line; do
  file=${line%%:*}
  header=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${line#*:}")
  layer=$(layer_of "$file")
  target=$(layer_of "$header")
  [[ $target == other || $target == "$layer" ]] && continue
  if [[ $target == unknown || " ${allowed[$layer]} " != *" $target "* ]]; then
    echo "$file includes $header, which lies above $layer or beside it"
    bad=1
  fi
done < <(for layer in $layers; do
           if [[ $layer == host ]]; then
             grep -HE '^#include "' host/*.cpp host/*.h 2>/dev/null || true
           else
             grep -rHE '^#include "' "$layer" --include='*.cpp' --include='*.h' || true
           fi
         done)
exit $bad
