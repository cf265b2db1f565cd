#!/usr/bin/env bash
# make install and make uninstall: installs the built program and its files
# into PREFIX (under $DESTDIR when set), or removes what the last install put
# there. sudo only when the place cannot be written as the user.
# For an install into the live system (no DESTDIR), the desktop's caches of
# file types, menu entries and icons are brought up to date.
#   scripts/install.sh install|uninstall BUILD PREFIX
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 3 ] || { echo "usage: $0 install|uninstall BUILD PREFIX" >&2; exit 2; }
action=$1 build=$2 prefix=$3
root="${DESTDIR:-}$prefix"

# The paths may hold any character but a few: CMake reads a backslash in a
# path as a folder separator, and its list of the files installed has one
# name a line, split again at each semicolon (DESTDIR is not in that list).
# Such paths are refused before anything is written.
refuse_path() {  # WHAT PATH REASON
    echo "$1 $2 $3: CMake cannot install there (choose another)" >&2
    exit 2
}
for named in "PREFIX:$prefix" "DESTDIR:${DESTDIR:-}"; do
    what=${named%%:*} path=${named#*:}
    case $path in
        *\\*) refuse_path "$what" "$path" "holds a backslash" ;;
        *$'\n'*) refuse_path "$what" "$path" "holds a line break" ;;
    esac
done
case $prefix in *\;*) refuse_path PREFIX "$prefix" "holds a semicolon" ;; esac

# The nearest folder that exists is where the install would begin writing.
probe=$root
while [ ! -e "$probe" ]; do probe=$(dirname "$probe"); done
sudo=()
if [ "$(id -u)" -ne 0 ] && [ ! -w "$probe" ]; then
    echo "$probe is not writable: using sudo"
    sudo=(sudo)
fi
run() { "${sudo[@]}" env DESTDIR="${DESTDIR:-}" "$@"; }

# What this install wrote, where it really is: CMake's own manifest names the
# files without DESTDIR, and any later install from the build tree (CPack's
# too) writes it anew. DESTDIR is put before each name as it is, by awk from
# the environment (not as program text, where `&` or `\` would mean more).
record="$build/installed-files.txt"

# Removes the files of the record, and then the program's own folders
# (lib/mosaiko, share/doc/mosaiko) that this leaves empty. Shared folders
# (bin, share/man, ...) stay.
remove_recorded() {
    local file folder own=()
    while IFS= read -r file || [ -n "$file" ]; do
        if [ -e "$file" ] || [ -L "$file" ]; then
            run rm -f -- "$file"
            echo "Removed $file"
        fi
        folder=$(dirname -- "$file")
        if [ "$(basename -- "$folder")" = mosaiko ]; then own+=("$folder"); fi
    done <"$record"
    for folder in ${own[@]+"${own[@]}"}; do
        if [ -d "$folder" ] && run rmdir -- "$folder" 2>/dev/null; then echo "Removed $folder/"; fi
    done
}

case $action in
    install)
        run cmake --install "$build" --prefix "$prefix"
        DESTDIR="${DESTDIR:-}" awk '{ print ENVIRON["DESTDIR"] $0 }' "$build/install_manifest.txt" >"$record"
        ;;
    uninstall)
        [ -f "$record" ] || { echo "Nothing to uninstall: no make install from $build" >&2; exit 1; }
        first=$(head -1 "$record")
        case $first in
            "$root"/*) ;;
            *) echo "The last install from $build was not into $root (it wrote $first)" >&2; exit 1 ;;
        esac
        remove_recorded
        rm -f "$record"
        ;;
    *) echo "usage: $0 install|uninstall BUILD PREFIX" >&2; exit 2 ;;
esac

if [ -z "${DESTDIR:-}" ]; then
    share="$prefix/share"
    if [ -d "$share/mime/packages" ] && command -v update-mime-database >/dev/null; then
        run update-mime-database "$share/mime"
    fi
    if [ -d "$share/applications" ] && command -v update-desktop-database >/dev/null; then
        run update-desktop-database -q "$share/applications"
    fi
    if [ -d "$share/icons/hicolor" ] && command -v gtk-update-icon-cache >/dev/null; then
        run gtk-update-icon-cache -q -t -f "$share/icons/hicolor" || true
    fi
fi
