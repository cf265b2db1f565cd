#!/usr/bin/env bash
# The installed program: make install's script into a scratch root and out
# again, the files a desktop reads validated, the manual pages and the shell
# completions against --help, and the Debian package unpacked and run,
# headless and in a window on a private X server.
#   packaging_test.sh CASE   (MOSAIKO_BINARY, MOSAIKO_BUILD, MOSAIKO_SOURCE set)
set -euo pipefail
: "${MOSAIKO_BINARY:?}" "${MOSAIKO_BUILD:?}" "${MOSAIKO_SOURCE:?}"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/mosaiko-packaging-XXXXXX")
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT
words="$MOSAIKO_SOURCE/packaging/completion/help-words.awk"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check() { local what=$1; shift; "$@" || fail "$what"; }
same_set() {  # WHAT WANT GOT: the lines of two texts as sets
    local missing extra
    missing=$(comm -23 <(sort -u <<<"$2") <(sort -u <<<"$3"))
    extra=$(comm -13 <(sort -u <<<"$2") <(sort -u <<<"$3"))
    [ -z "$missing$extra" ] || fail "$1: missing [${missing//$'\n'/ }], not wanted [${extra//$'\n'/ }]"
}
help_words() { "$MOSAIKO_BINARY" ${2:+"$2"} --help | awk -v kind="$1" -f "$words"; }

# make install's own script, with DESTDIR, as a packager would run it.
stage() {  # ROOT
    DESTDIR="$1" "$MOSAIKO_SOURCE/scripts/install.sh" install "$MOSAIKO_BUILD" /usr >"$scratch/install.log" 2>&1 ||
        { cat "$scratch/install.log" >&2; return 1; }
}
# What an install puts under its prefix; zsh's folder depends on the prefix.
installed_files=(
    bin/mosaiko lib/mosaiko/mosaiko-window.so
    share/man/man1/mosaiko.1.gz share/man/man1/mosaiko-convert.1.gz
    share/applications/mosaiko.desktop share/metainfo/invalid.mosaiko.mosaiko.metainfo.xml
    share/mime/packages/mosaiko.xml share/bash-completion/completions/mosaiko
    share/doc/mosaiko/copyright share/doc/mosaiko/changelog.gz
    share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/mosaiko.png
)
has_installed_files() {  # PREFIX ZSH_FOLDER
    local f
    for f in "${installed_files[@]}" "share/zsh/$2/_mosaiko"; do check "installed: $1/$f" [ -f "$1/$f" ]; done
}

# A private X server; its display goes into $display.
start_x() {
    command -v Xvfb >/dev/null || { echo "Xvfb is not installed"; exit 77; }
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
    pids+=($!)
    for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
    display=":$(head -1 "$scratch/display")"
    [ "$display" != ":" ] || { fail "Xvfb did not start"; return 1; }
}

# The program PROGRAM opens FILE in its window, is typed Alt-Q y n, and ends
# with 0; its journal starts with the load.
window_opens_and_journals() {  # PROGRAM FILE
    local program=$1 file=$2 state="$scratch/state" status=0
    start_x || return 0
    DISPLAY=$display XDG_STATE_HOME=$state "$program" --open "$file" >"$scratch/window.log" 2>&1 &
    local editor=$!
    pids+=($editor)
    local window
    window=$(DISPLAY=$display timeout 20 xdotool search --sync --onlyvisible --class '^mosaiko$' | head -1) || true
    if [ -z "$window" ]; then
        fail "no window from $program: $(cat "$scratch/window.log")"
        return 0
    fi
    DISPLAY=$display xdotool windowfocus --sync "$window" key --delay 50 alt+q y n
    for _ in $(seq 100); do kill -0 "$editor" 2>/dev/null || break; sleep 0.1; done
    wait "$editor" || status=$?
    check "the window ends with 0 after Alt-Q y n, not $status: $(cat "$scratch/window.log")" [ "$status" -eq 0 ]
    local journal
    journal=$(cat "$state"/mosaiko/session-*.keys 2>/dev/null || true)
    case $journal in
        "<Alt-G>$(basename "$file")<Enter><Alt-Q>"*) ;;
        *) fail "the journal starts with the load, not: $journal" ;;
    esac
}

case_the_manual_pages_name_every_option_that_help_names() {
    # Every command answers --help and -h; the usage need not say so.
    local page command
    for page in mosaiko mosaiko-convert; do
        command=${page#mosaiko}
        command=${command#-}
        local roff="$MOSAIKO_BUILD/packaging/man/$page.1"
        [ -s "$roff" ] || { fail "$roff was not built"; continue; }
        local in_page in_help
        in_page=$(sed -e 's/\\f[BIRP]//g' -e 's/\\&//g' -e 's/\\-/-/g' "$roff" | awk -v kind=options -f "$words" |
                  grep -vx -e -h -e --help || true)
        in_help=$(help_words options "$command" | grep -vx -e -h -e --help || true)
        same_set "$page(1) against mosaiko $command --help" "$in_help" "$in_page"
    done
}

case_the_completions_offer_what_help_names() {
    local bash_file="$MOSAIKO_BUILD/packaging/completion/mosaiko" zsh_file="$MOSAIKO_BUILD/packaging/completion/_mosaiko"
    mkdir -p "$scratch/here/folder" && touch "$scratch/here/file.GRA"
    # bash: the completion function, as bash calls it, for a table of lines.
    complete_bash() {  # WORD... (the last is the one completed)
        (cd "$scratch/here" && bash -c '
            source "$0"; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
            _mosaiko "$1" "${@: -1}" "${@: -2:1}"; printf "%s\n" "${COMPREPLY[@]}"' "$bash_file" "$@")
    }
    local b=$MOSAIKO_BINARY
    same_set "bash: mosaiko -" "$(help_words options)" "$(complete_bash "$b" -)"
    same_set "bash: mosaiko convert -" "$(help_words options convert)" "$(complete_bash "$b" convert -)"
    same_set "bash: formats after --to" "$(help_words formats convert)" "$(complete_bash "$b" convert --to "")"
    same_set "bash: --disk takes a folder" "folder" "$(complete_bash "$b" --disk "")"
    same_set "bash: commands and files" "$(printf 'convert\nrecover\nfile.GRA\nfolder')" "$(complete_bash "$b" "")"
    same_set "bash: numbers are not completed" "" "$(complete_bash "$b" convert --scale "")"
    local alts
    alts=$(complete_bash "$b" --keys '<Right>5<al')
    check "bash: key names after --keys keep what is typed before them: $alts" \
        [ "$(grep -c '^<Right>5<Alt-[A-Z]>$' <<<"$alts")" -eq 26 ]
    check "bash: <Enter> among the keys" grep -qx '<Enter>' <<<"$(complete_bash "$b" --keys '<')"
    for want in png gra c asm; do
        check "bash: --to offers $want" grep -qx "$want" <<<"$(complete_bash "$b" convert --to "")"
    done
    check "bash: --to offers no palette" [ -z "$(complete_bash "$b" convert --to gp)" ]
    # zsh: its file parses, and its word lists are the same as from --help.
    check "zsh: _mosaiko parses" zsh -n "$zsh_file"
    local kind command
    for kind in options values commands keys formats; do
        for command in "" convert; do
            same_set "zsh: $kind of mosaiko $command" "$(help_words "$kind" "$command")" \
                "$(zsh -fc 'source "$1"; _mosaiko_words "$2" "$3" "$4"' zsh "$zsh_file" "$b" "$kind" "$command")"
        done
    done
}

case_make_install_puts_a_working_program_in_place_and_uninstall_takes_it_out() {
    # As make install does it: a prefix of the user's, no DESTDIR.
    local prefix="$scratch/prefix"
    "$MOSAIKO_SOURCE/scripts/install.sh" install "$MOSAIKO_BUILD" "$prefix" >"$scratch/install.log" 2>&1 ||
        { fail "the install failed: $(cat "$scratch/install.log")"; return; }
    has_installed_files "$prefix" site-functions
    # From anywhere, by PATH alone.
    local status=0
    (cd / && env PATH="$prefix/bin" mosaiko --keys '<Alt-Q>yn') || status=$?
    check "PATH=prefix/bin mosaiko --keys '<Alt-Q>yn' exits 0, not $status" [ "$status" -eq 0 ]
    mkdir -p "$scratch/work"
    (cd "$scratch/work" && env PATH="$prefix/bin" mosaiko convert --scale 2 "$MOSAIKO_SOURCE/packaging/icon/mosaiko.GRA" \
        icon.png >/dev/null && env PATH="$prefix/bin" mosaiko convert --scale 2 icon.png back.GRA >/dev/null) ||
        fail "mosaiko convert from another folder"
    check "the converter's round trip keeps the sprite" cmp -s "$MOSAIKO_SOURCE/packaging/icon/mosaiko.GRA" \
        "$scratch/work/back.GRA"
    # A package made meanwhile installs into a staging folder of its own,
    # which is not what the uninstall takes away.
    (cd "$MOSAIKO_BUILD" && cpack -G DEB -B "$scratch/package" >/dev/null 2>&1) || fail "cpack"
    # Uninstalled, nothing of it is left but the desktop's caches, and what
    # was there before stays.
    echo kept >"$prefix/bin/other"
    "$MOSAIKO_SOURCE/scripts/install.sh" uninstall "$MOSAIKO_BUILD" "$prefix" >"$scratch/uninstall.log" 2>&1 ||
        fail "uninstall: $(cat "$scratch/uninstall.log")"
    local left
    left=$(cd "$prefix" && find . -type f ! -path './share/mime/*' ! -name mimeinfo.cache ! -name icon-theme.cache | sort)
    check "after uninstall only the file that was there before, not: $left" [ "$left" = "./bin/other" ]
    check "lib/mosaiko goes" [ ! -e "$prefix/lib/mosaiko" ]
    check "share/doc/mosaiko goes" [ ! -e "$prefix/share/doc/mosaiko" ]
    check "no file type of Mosaiko is left" [ -z "$(grep -rl mosaiko "$prefix/share/mime" 2>/dev/null)" ]
}

case_an_installed_program_finds_its_window_module_after_the_prefix_moves() {
    local prefix="$scratch/prefix"
    cmake --install "$MOSAIKO_BUILD" --prefix "$prefix" >/dev/null
    mv "$prefix" "$scratch/moved"
    mkdir -p "$scratch/pics"
    cp "$MOSAIKO_SOURCE/packaging/icon/mosaiko.GRA" "$scratch/pics/ship.GRA"
    window_opens_and_journals "$scratch/moved/bin/mosaiko" "$scratch/pics/ship.GRA"
}

case_the_desktop_files_validate() {
    local root="$scratch/root" share="$scratch/root/usr/share"
    stage "$root" || { fail "the install failed"; return; }
    check "desktop-file-validate" desktop-file-validate "$share/applications/mosaiko.desktop"
    check "appstreamcli validate" appstreamcli validate --no-net "$share/metainfo/invalid.mosaiko.mosaiko.metainfo.xml"
    check "the menu entry opens the installed program on ~/Mosaiko with the file" \
        grep -qx 'Exec=/usr/bin/mosaiko --home-disk %f' "$share/applications/mosaiko.desktop"
    local version
    version=$("$MOSAIKO_BINARY" --version | awk '{ print $2 }')
    check "the metadata's release is the program's version" \
        grep -q "<release version=\"$version\"" "$share/metainfo/invalid.mosaiko.mosaiko.metainfo.xml"
    # The file types reach the desktop's database, .GRA above the other claim to it.
    check "update-mime-database" update-mime-database "$share/mime"
    check "a .GRA is a Mosaiko picture" grep -qx '60:image/x-mosaiko-gra:\*\.gra' "$share/mime/globs2"
    local type
    for type in $(sed -n 's/^MimeType=//p' "$share/applications/mosaiko.desktop" | tr ';' ' '); do
        check "the menu entry's $type is defined" grep -q "^$type\$" "$share/mime/types"
    done
}

case_the_debian_package_installs_runs_and_passes_lintian() {
    local version arch deb
    version=$("$MOSAIKO_BINARY" --version | awk '{ print $2 }')
    arch=$(dpkg --print-architecture)
    (cd "$MOSAIKO_BUILD" && cpack -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1) ||
        { fail "cpack: $(cat "$scratch/cpack.log")"; return; }
    deb="$scratch/package/mosaiko_${version}_${arch}.deb"
    [ -f "$deb" ] || { fail "no $deb: $(ls "$scratch/package")"; return; }
    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    for want in libsdl2 libpng libc6; do check "Depends names $want: $depends" grep -q "$want" <<<"$depends"; done
    local root="$scratch/root"
    dpkg -x "$deb" "$root"
    has_installed_files "$root/usr" vendor-completions
    local status=0
    (cd "$scratch" && env PATH="$root/usr/bin" mosaiko --keys '<Alt-Q>yn') || status=$?
    check "the unpacked program runs headless (status $status)" [ "$status" -eq 0 ]
    local lintian_out
    lintian_out=$(lintian "$deb" 2>/dev/null || true)
    check "lintian reports no errors: $lintian_out" [ -z "$(grep '^E:' <<<"$lintian_out")" ]
    mkdir -p "$scratch/pics"
    cp "$MOSAIKO_SOURCE/packaging/icon/mosaiko.GRA" "$scratch/pics/ship.GRA"
    window_opens_and_journals "$root/usr/bin/mosaiko" "$scratch/pics/ship.GRA"
}

[ $# -eq 1 ] && declare -F "case_$1" >/dev/null || { echo "usage: $0 CASE" >&2; exit 2; }
"case_$1"
[ "$failures" -eq 0 ]
