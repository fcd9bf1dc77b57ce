#!/bin/sh
# Makes the Windows zip from a mingw-w64 build folder (`make package-windows`):
# morbel.exe and quor.exe, the licence, the READMEs, the manual pages as HTML
# and the examples, in one folder named after the version.
set -eu
build=${1:-build-windows}
here=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project(tessvar VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
name=tessvar-$version-windows
stage=$(mktemp -d "${TMPDIR:-/tmp}/tessvar-zip.XXXXXX")
trap 'rm -rf "$stage"' EXIT INT TERM

mkdir -p "$stage/$name/docs"
cp "$build/morbel.exe" "$build/quor.exe" "$stage/$name/"
# .txt, so that a double click opens it.
cp "$here/LICENSE" "$stage/$name/LICENSE.txt"
for f in README.md README.ja.md docs/library-format.md; do
  [ -f "$here/$f" ] && cp "$here/$f" "$stage/$name/$(dirname "$f")/"
done
cp -R "$here/examples" "$stage/$name/examples"
rm -f "$stage/$name/examples/demo.sh"  # a POSIX shell script; the examples' files are what a Windows user needs

if [ -x "$here/docs/render-html.sh" ] || [ -f "$here/docs/render-html.sh" ]; then
  sh "$here/docs/render-html.sh" "$stage/$name/docs"
else
  for page in "$here"/docs/*.1; do
    groff -man -Thtml "$page" > "$stage/$name/docs/$(basename "$page" .1).html"
  done
fi

out=$(cd "$build" && pwd)/$name.zip
rm -f "$out"
(cd "$stage" && zip -q -r -X "$out" "$name")
echo "$out"
