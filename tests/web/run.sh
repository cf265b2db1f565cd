#!/usr/bin/env bash
# Runs one of the page's test files in headless Chromium. Without the web
# toolchain it says so in one line and exits 77, which CTest counts as skipped.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
skip() {
    echo "Browser tests skipped: $1 (scripts/install-deps.sh web, then make test)"
    exit 77
}
[ -f "${MOSAIKO_WEB_PAGE:-}/mosaiko.wasm" ] || skip "the page is not built in ${MOSAIKO_WEB_PAGE:-build-web}"
command -v node >/dev/null || skip "no Node.js"
[ -x "${CHROMIUM:-/usr/bin/chromium}" ] || skip "no Chromium"
[ -d "$here/node_modules/puppeteer-core" ] || skip "no puppeteer-core in tests/web"
exec node --test --test-reporter=spec "$here/$1"
