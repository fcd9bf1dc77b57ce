#!/usr/bin/env bash
# The documentation in both languages: the four manual pages render without a
# single message from mandoc -Tlint or groff -ww (the Japanese ones also with
# the Japanese macros that man loads for share/man/ja), they render to HTML
# for the Windows zip, and the examples of both READMEs and all four manual
# pages print what the pages show. The message tables themselves are checked
# by `make test` (messages_test).
set -euo pipefail
cd "$(dirname "$0")/../.."

. .ci/install.sh
ci_install mandoc groff-base libc-bin binutils srecord

BUILD=${BUILD:-build}
failed=0
for page in docs/morbel.1 docs/quor.1 docs/ja/morbel.1 docs/ja/quor.1; do
  report=$(mandoc -Tlint "$page" 2>&1 || true)
  report+=$(groff -Kutf8 -ww -man -Tutf8 "$page" 2>&1 >/dev/null)
  case $page in
    docs/ja/*) report+=$(groff -Kutf8 -ww -mja -man -Tutf8 "$page" 2>&1 >/dev/null) ;;
  esac
  if [ -n "$report" ]; then
    echo "$page:" >&2
    echo "$report" >&2
    failed=1
  else
    echo "$page: clean"
  fi
done

html=$(mktemp -d "${TMPDIR:-/tmp}/tessvar-html.XXXXXX")
trap 'rm -rf "$html"' EXIT
sh docs/render-html.sh "$html"
for f in morbel.html quor.html morbel.ja.html quor.ja.html; do
  if ! grep -q '<html lang=' "$html/$f" || ! grep -q 'MORBEL\|QUOR' "$html/$f"; then
    echo "docs/render-html.sh: $f missing or empty" >&2
    failed=1
  fi
done
echo "HTML: $(cd "$html" && echo *)"

[ -f "$BUILD/CMakeCache.txt" ] || make BUILD="$BUILD"
cmake --build "$BUILD" -j "$(nproc 2>/dev/null || echo 2)"
# Every example of every page, in both languages.
bash docs/check-examples.sh "$BUILD" README.md README.ja.md docs/morbel.1 docs/quor.1 \
  docs/ja/morbel.1 docs/ja/quor.1 || failed=1

[ "$failed" -eq 0 ]
echo "docs stage passed"
