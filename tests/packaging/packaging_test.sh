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

# make's own install and uninstall, on the test's build tree: `installable`,
# which would configure and build a release tree, is taken as done.
make_target() {  # TARGET VAR=VALUE...
    env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS make -s -C "$MOSAIKO_SOURCE" -o installable BUILD="$MOSAIKO_BUILD" "$@"
}
# The files and links under ROOT but the desktop's caches.
files_left() {  # ROOT
    (cd "$1" && find . \( -type f -o -type l \) ! -path '*/share/mime/*' ! -name mimeinfo.cache ! -name icon-theme.cache |
        sort)
}

# The arguments of a menu entry's Exec line, one a line, read as the desktop
# entry format says: the value's escapes (\s \n \t \r \\) undone first, then
# each argument either plain, without a reserved character, or whole in
# double quotes, inside which \" \` \$ and \\ stand for the character
# itself; %% is a percent sign. Fails on what the format does not allow.
exec_arguments() {  # VALUE
    local value=$1 line="" arg c i
    for ((i = 0; i < ${#value}; i++)); do
        c=${value:i:1}
        if [ "$c" = '\' ]; then
            i=$((i + 1))
            case ${value:i:1} in
                s) c=' ' ;; n) c=$'\n' ;; t) c=$'\t' ;; r) c=$'\r' ;; '\') c='\' ;;
                *) return 1 ;;
            esac
        fi
        line+=$c
    done
    local reserved=$' \t\n"\'\\><~|&;$*?#()`'
    i=0
    while :; do
        arg=""
        if [ "${line:i:1}" = '"' ]; then
            for ((i = i + 1; ; i++)); do
                c=${line:i:1}
                case $c in
                    '') return 1 ;;  # no closing quote
                    '"') break ;;
                    '`' | '$') return 1 ;;  # these must be escaped
                    '\')
                        i=$((i + 1))
                        c=${line:i:1}
                        case $c in '"' | '`' | '$' | '\') ;; *) return 1 ;; esac
                        ;;
                esac
                arg+=$c
            done
            i=$((i + 1))
        else
            while [ "$i" -lt "${#line}" ] && [ "${line:i:1}" != ' ' ]; do
                c=${line:i:1}
                [[ $reserved != *"$c"* ]] || return 1
                arg+=$c
                i=$((i + 1))
            done
        fi
        printf '%s\n' "${arg//'%%'/%}"
        [ "$i" -lt "${#line}" ] || return 0
        [ "${line:i:1}" = ' ' ] || return 1
        i=$((i + 1))
    done
}
# The menu entry ENTRY starts PROGRAM with --home-disk and the file, and
# names it for TryExec, both in the format's escapes; and it validates.
entry_names_program() {  # ENTRY PROGRAM
    local exec_line try_exec args
    exec_line=$(sed -n 's/^Exec=//p' "$1")
    args=$(exec_arguments "$exec_line") || { fail "the Exec line is not in the format: $exec_line"; return; }
    check "the Exec line [$exec_line] starts [$2] with --home-disk %f, not [$args]" \
        [ "$args" = "$2"$'\n'"--home-disk"$'\n'"%f" ]
    try_exec=$(sed -n 's/^TryExec=//p' "$1")
    try_exec=${try_exec//'\\'/'\'}
    try_exec=${try_exec//'\t'/$'\t'}
    check "TryExec [$try_exec] is [$2]" [ "$try_exec" = "$2" ]
    check "desktop-file-validate for $2" desktop-file-validate "$1"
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

case_the_menu_entry_names_the_program_in_any_folder_in_the_format_s_quoting() {
    # The entry alone, as an install writes it, also for folders that no
    # install could make (CMake cannot install under a backslash).
    local prefix entry="$scratch/mosaiko.desktop"
    for prefix in /usr "/opt/my prefix" '/opt/"quoted"' '/opt/`date`' '/opt/$HOME' '/opt/back\slash' '/opt/50%' \
        "/home/o'brien/.local" '/opt/a;b&c|d' $'/opt/tab\there' '/opt/all "`$\ %;&'; do
        cmake -DMOSAIKO_DESKTOP_IN="$MOSAIKO_SOURCE/packaging/mosaiko.desktop.in" -DMOSAIKO_DESKTOP_OUT="$entry" \
            -DMOSAIKO_DESKTOP_PREFIX="$prefix" -P "$MOSAIKO_SOURCE/packaging/desktop_entry.cmake" ||
            { fail "desktop_entry.cmake for $prefix"; continue; }
        entry_names_program "$entry" "$prefix/bin/mosaiko"
        if [ "$prefix" = /usr ]; then
            check "a plain folder's program is not quoted" grep -qx 'Exec=/usr/bin/mosaiko --home-disk %f' "$entry"
        fi
    done
}

case_make_install_into_a_home_with_spaces_and_quotes_makes_a_menu_entry_that_starts_the_program() {
    # make's default prefix, ~/.local, in a home folder with characters that
    # a shell or make would read as their own.
    local home="$scratch/my home \"q\" 'a' \$x \`b\` & (c)"
    local prefix="$home/.local"
    mkdir -p "$home"
    HOME=$home make_target install >"$scratch/install.log" 2>&1 ||
        { fail "make install: $(cat "$scratch/install.log")"; return; }
    has_installed_files "$prefix" site-functions
    local entry="$prefix/share/applications/mosaiko.desktop"
    entry_names_program "$entry" "$prefix/bin/mosaiko"
    # GLib's launcher starts the program from the entry, with a file that is
    # missing, so that it says so and ends (without a display, no dialog).
    env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" gio launch "$entry" "$scratch/missing.GRA" \
        >"$scratch/launch.log" 2>&1 || fail "gio launch: $(cat "$scratch/launch.log")"
    local want="mosaiko: cannot open $scratch/missing.GRA: no such file"
    for _ in $(seq 100); do
        if grep -qxF "$want" "$scratch/launch.log"; then break; fi
        sleep 0.1
    done
    check "the launched program refused the missing file: $(cat "$scratch/launch.log")" \
        grep -qxF "$want" "$scratch/launch.log"
    HOME=$home make_target uninstall >"$scratch/uninstall.log" 2>&1 ||
        fail "make uninstall: $(cat "$scratch/uninstall.log")"
    local left
    left=$(files_left "$home")
    check "after make uninstall nothing is left, not: $left" [ -z "$left" ]
}

case_make_install_under_a_destdir_of_shell_and_sed_characters_records_and_uninstalls_every_file() {
    local destdir="$scratch/st&ge |;*?~<>#()'\"\$x\`b\` \\1 &&" prefix="/opt/my prefix"
    destdir=${destdir//'\'/}  # CMake refuses a backslash: see the case below
    make_target install PREFIX="$prefix" DESTDIR="$destdir" >"$scratch/install.log" 2>&1 ||
        { fail "make install: $(cat "$scratch/install.log")"; return; }
    has_installed_files "$destdir$prefix" site-functions
    local record="$MOSAIKO_BUILD/installed-files.txt" f missing=""
    while IFS= read -r f; do
        [ -f "$f" ] || missing+=" [$f]"
    done <"$record"
    check "the record names each file where it is, not:$missing" [ -z "$missing" ]
    check "the record names every file ($(wc -l <"$record") lines)" \
        [ "$(wc -l <"$record")" -eq "$(find "$destdir" \( -type f -o -type l \) | wc -l)" ]
    entry_names_program "$destdir$prefix/share/applications/mosaiko.desktop" "$prefix/bin/mosaiko"
    make_target uninstall PREFIX="$prefix" DESTDIR="$destdir" >"$scratch/uninstall.log" 2>&1 ||
        fail "make uninstall: $(cat "$scratch/uninstall.log")"
    local left
    left=$(cd "$destdir" && find . \( -type f -o -type l \) | sort)
    check "after make uninstall no file is left, not: $left" [ -z "$left" ]
    check "lib/mosaiko goes" [ ! -e "$destdir$prefix/lib/mosaiko" ]
}

case_paths_cmake_cannot_install_into_are_refused_before_anything_is_written() {
    local root="$scratch/root" prefix destdir said status
    while IFS='|' read -r prefix destdir said; do
        prefix=${prefix//'\n'/$'\n'}
        status=0
        DESTDIR="$root$destdir" "$MOSAIKO_SOURCE/scripts/install.sh" install "$MOSAIKO_BUILD" "$prefix" \
            >"$scratch/install.log" 2>&1 || status=$?
        check "[$prefix] under [$destdir] ends with 2, not $status" [ "$status" -eq 2 ]
        check "it says the path $said: $(cat "$scratch/install.log")" grep -q "$said" "$scratch/install.log"
        check "nothing is written for [$prefix] under [$destdir]" [ ! -e "$root" ]
    done <<'EOF'
/opt/back\slash||holds a backslash
/usr|/st\age|holds a backslash
/opt/a\nline||holds a line break
/opt/a;b||holds a semicolon
EOF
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
