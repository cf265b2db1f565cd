#!/usr/bin/env bash
# Runs one of the page's test files in headless Chromium, or in Firefox ESR
# with MOSAIKO_BROWSER=firefox; with --no-page after it, a test file that
# loads no page of ours. Without the web toolchain it
# says so in one line and exits 77, which CTest counts as skipped.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
skip() {
    echo "Browser tests skipped: $1 (scripts/install-deps.sh web, then make test)"
    exit 77
}
[ "${2:-}" = --no-page ] || [ -f "${MOSAIKO_WEB_PAGE:-}/mosaiko.wasm" ] || skip "the page is not built in ${MOSAIKO_WEB_PAGE:-build-web}"
command -v node >/dev/null || skip "no Node.js"
case ${MOSAIKO_BROWSER:-chromium} in
    chromium) [ -x "${CHROMIUM:-/usr/bin/chromium}" ] || skip "no Chromium" ;;
    firefox) [ -x "${FIREFOX:-/usr/bin/firefox-esr}" ] || skip "no Firefox ESR" ;;
    *) echo "MOSAIKO_BROWSER is chromium or firefox, not ${MOSAIKO_BROWSER}" >&2; exit 2 ;;
esac
for module in puppeteer-core pixi.js pixi7 phaser phaser4; do
    [ -d "$here/node_modules/$module" ] || skip "no $module in tests/web"
done
exec node --test "$here/$1"
