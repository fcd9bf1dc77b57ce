#!/usr/bin/env bash
# The documentation in both languages: the six manual pages render without a
# single message from mandoc -Tlint or groff -ww (the English ones as ASCII
# without preconv, the Japanese ones also with the Japanese macros that man
# loads for share/man/ja), they render to HTML
# for the Windows zip, and the examples of both READMEs and all six manual
# pages print what the pages show. The message tables themselves are checked
# by `make test` (messages_test).
set -euo pipefail
cd "$(dirname "$0")/../.."

. .ci/install.sh
ci_install mandoc groff-base libc-bin binutils srecord

BUILD=${BUILD:-build}
failed=0
for page in docs/{morbel,quor,tessvar}.1 docs/ja/{morbel,quor,tessvar}.1; do
  report=$(mandoc -Tlint "$page" 2>&1 || true)
  case $page in
    # The Japanese pages are UTF-8 and say so in their first line, which man
    # reads to run them through preconv.
    docs/ja/*)
      report+=$(groff -Kutf8 -ww -man -Tutf8 "$page" 2>&1 >/dev/null)
      report+=$(groff -Kutf8 -ww -mja -man -Tutf8 "$page" 2>&1 >/dev/null)
      ;;
    # The English pages spell every other character as an escape, so that
    # they render the same in every locale: no preconv, and under LANG=C.
    *)
      report+=$(LC_ALL=C groff -ww -man -Tutf8 "$page" 2>&1 >/dev/null)
      report+=$(LC_ALL=C grep -n '[^ -~]' "$page" | sed 's/^/not ASCII: /' || true)
      ;;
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
for f in {morbel,quor,tessvar}.html {morbel,quor,tessvar}.ja.html; do
  tool=${f%%.*}
  if ! grep -q '<html lang=' "$html/$f" || ! grep -q "${tool^^}" "$html/$f"; then
    echo "docs/render-html.sh: $f missing or empty" >&2
    failed=1
  fi
done
# Usage texts and sample output line for line as the page's source has them
# (and as the programs print them: docs/check-examples.sh below): each <pre>
# as many lines as its .nf block, none of them a <br/>. A </pre> alone on its
# line ends a block whose last line is empty.
for page in morbel quor tessvar ja/morbel ja/quor ja/tessvar; do
  case $page in ja/*) f=${page#ja/}.ja.html ;; *) f=$page.html ;; esac
  want=$(awk '/^\.nf/ { nf = 1; n = 0; next }
              /^\.fi/ { print n; nf = 0; next }
              nf { n++ }' "docs/$page.1")
  got=$(awk '/<pre>/ { pre = 1; n = 0; br = "" }
             pre && /<br/ { br = " <br/>" }
             pre && /<\/pre>/ { print n + ($0 != "</pre>") br; pre = 0; next }
             pre { n++ }' "$html/$f")
  if [ "$want" != "$got" ]; then
    echo "docs/render-html.sh: the <pre> blocks of $f differ from the .nf blocks of docs/$page.1" >&2
    diff <(echo "$want") <(echo "$got") >&2 || true
    failed=1
  fi
  grep -q 'href="[a-z.]*html">\(English\|日本語\)</a>' "$html/$f" ||
    { echo "docs/render-html.sh: $f does not link to the other language" >&2; failed=1; }
done
echo "HTML: $(cd "$html" && echo *)"

[ -f "$BUILD/CMakeCache.txt" ] || make BUILD="$BUILD"
cmake --build "$BUILD" -j "$(nproc 2>/dev/null || echo 2)"
# Every example of every page, in both languages.
bash docs/check-examples.sh "$BUILD" README.md README.ja.md docs/{morbel,quor,tessvar}.1 \
  docs/ja/{morbel,quor,tessvar}.1 || failed=1

[ "$failed" -eq 0 ]
echo "docs stage passed"
