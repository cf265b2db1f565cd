#!/usr/bin/env bash
# Installs the Debian packages that building and running Mosaiko need, when
# they are missing; with `tests`, also what the tests and benchmarks need
# (a private X server, a window manager, the real programs that read what
# the converter writes, the packaging checkers); with `web`, also what the page's build and its
# browser tests need (emscripten; esbuild, which bundles the page's scripts
# and its zip library, and terser, which minifies them; Chromium and Firefox
# ESR; and from npm omggif, which the page writes its GIFs with, fflate,
# which reads and writes its zips, puppeteer-core, and PixiJS 7 and 8 and
# Phaser 3 and 4, the engines that load the converter's sheets);
# with `fuzz`, clang and its sanitizer and libFuzzer runtime, which only the
# fuzz build (make fuzz) uses.
# With --check it installs nothing and says by its status whether all is there.
# Uses sudo when not run as root.
set -euo pipefail
cd "$(dirname "$0")/.."

# What building, running, installing and packaging need: libimgui-dev for
# the window's studio panel, scdoc to turn the manual pages into roff,
# dpkg-dev for the Debian package's dependencies.
desktop=(g++ cmake ninja-build make pkg-config libsdl2-dev libpng-dev libgif-dev nlohmann-json3-dev libimgui-dev
         scdoc dpkg-dev)
# What the tests and benchmarks need besides. xfonts-base: the window's
# dialogs (SDL's X11 message box) need the X server's core fonts, which the
# private Xvfb of the tests has only with it. openbox: a window manager, to
# see the title as a desktop shows it; x11-utils: xprop, to read what it
# shows. xclip: the window tests read and fill the system clipboard with it.
# tiled, python3-pil, imagemagick, nasm: the programs that read the
# converter's PNGs, tilesets, GIFs and assembler files back; godot3 loads its
# SpriteFrames resource. desktop-file-utils
# to zsh check what `make install` and `make package` give (zsh parses its
# completion). clang-tidy runs the tidy test.
tests=(libgtest-dev libbenchmark-dev xvfb xauth xdotool xfonts-base openbox x11-utils xclip
       tiled python3-pil imagemagick nasm godot3
       desktop-file-utils appstream shared-mime-info lintian zsh clang-tidy-14 clang-format-14)
# node-typescript: tsc checks the element's declarations as a host page's
# TypeScript uses them.
web=(emscripten binaryen node-acorn libstb-dev esbuild terser chromium firefox-esr python3 node-typescript)
fuzz=(clang libclang-rt-14-dev)
# The converter's C is built by clang beside g++, its other assembler
# syntaxes assembled by binutils (GNU as) and cc65 (ca65, and sim65 to run
# the 6502 programs it links).
tests+=(clang binutils cc65)
web_tests=tests/web
# The npm modules the page's own scripts bundle (host/web/package.json).
web_page=host/web

check=false
want_tests=false
want_web=false
want_fuzz=false
for arg in "$@"; do
    case $arg in
        --check) check=true ;;
        tests) want_tests=true ;;
        web) want_web=true ;;
        fuzz) want_fuzz=true ;;
        *) echo "usage: $0 [--check] [tests] [web] [fuzz]" >&2; exit 2 ;;
    esac
done

packages=("${desktop[@]}")
$want_tests && packages+=("${tests[@]}")
$want_fuzz && packages+=("${fuzz[@]}")
if $want_web; then
    packages+=("${web[@]}")
    # The machine's own Node.js may bring npm with it; Debian's npm would
    # then clash with it.
    command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
need_npm=false
for module in puppeteer-core pixi.js pixi7 phaser phaser4; do
    $want_web && [ ! -d "$web_tests/node_modules/$module" ] && need_npm=true
done
need_page_npm=false
for module in omggif fflate; do
    $want_web && [ ! -d "$web_page/node_modules/$module" ] && need_page_npm=true
done

if $check; then
    [ ${#missing[@]} -eq 0 ] && ! $need_npm && ! $need_page_npm
    exit
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi
if $need_npm; then
    echo "Installing puppeteer-core, PixiJS and Phaser into $web_tests"
    npm ci --prefix "$web_tests" --no-audit --no-fund </dev/null
fi
if $need_page_npm; then
    echo "Installing omggif, the page's GIF writer, and fflate, its zip library, into $web_page"
    npm ci --prefix "$web_page" --no-audit --no-fund </dev/null
fi
