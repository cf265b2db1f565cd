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
# too) writes it anew.
record="$build/installed-files.txt"
case $action in
    install)
        run cmake --install "$build" --prefix "$prefix"
        sed "s|^|${DESTDIR:-}|" "$build/install_manifest.txt" >"$record"
        ;;
    uninstall)
        [ -f "$record" ] || { echo "Nothing to uninstall: no make install from $build" >&2; exit 1; }
        first=$(head -1 "$record")
        case $first in
            "$root"/*) ;;
            *) echo "The last install from $build was not into $root (it wrote $first)" >&2; exit 1 ;;
        esac
        run cmake -DFILES="$record" -P packaging/uninstall.cmake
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
