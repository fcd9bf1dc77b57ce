#!/usr/bin/env bash
# The browser build: its JavaScript through ESLint, `make web` with Debian's
# Emscripten, the black-box suite against its two tools under Node
# (web/run-node.js runs each as a process would), and the page itself in
# headless Chromium, opened from disk.
set -euo pipefail
cd "$(dirname "$0")/../.."

. .ci/install.sh
ci_install emscripten node-acorn chromium
# Node may come from elsewhere than Debian (with its own npm): asked by command.
command -v node >/dev/null && command -v npm >/dev/null || ci_install nodejs npm

# The JavaScript first, through ESLint as pinned in web/lint/package-lock.json
# (a few seconds; it fails before the long build does).
(cd web/lint && npm ci --no-audit --no-fund --loglevel=error)
web/lint/node_modules/.bin/eslint --config web/lint/eslint.config.js --max-warnings 0 \
  web/*.js tests/web/*.js bench/web_bench.js web/lint/eslint.config.js
echo "JavaScript lint clean"

BUILD=${BUILD:-build}
WEB_BUILD=${WEB_BUILD:-build-web}
make web WEB_BUILD="$WEB_BUILD"
for f in tessvar.html tessvar.js; do test -s "$WEB_BUILD/$f"; done
# One file: nothing in the page points outside it.
! grep -Eqo '(src|href)="(https?:)?//' "$WEB_BUILD/tessvar.html" || {
  echo "tessvar.html refers to another file" >&2
  exit 1
}

# The Linux test programs drive the browser tools.
[ -f "$BUILD/CMakeCache.txt" ] || make BUILD="$BUILD"
cmake --build "$BUILD" -j "$(nproc 2>/dev/null || echo 2)"
TESSVAR_LAUNCHER=$PWD/web/run-node.js TESSVAR_PROGRAM_DIR=$(cd "$WEB_BUILD" && pwd) \
  TESSVAR_PROGRAM_SUFFIX='' TESSVAR_WEB=1 \
  ctest --test-dir "$BUILD" -L black_box --output-on-failure -j "$(nproc 2>/dev/null || echo 2)"

# The page in Chromium, puppeteer-core as pinned in tests/web/package-lock.json.
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
node tests/web/browser_test.js "$WEB_BUILD/tessvar.html" "$BUILD/morbel" examples/firmware.hex
echo "web stage passed"
