#!/bin/sh
# Makes the Windows zip from a mingw-w64 build folder (`make package-windows`):
# BUILD/tessvar-VERSION-windows-x64.zip, one folder of that name holding
# morbel.exe, quor.exe and tessvar.exe, the licence and the notices of the
# libraries linked into them, a first page in English and in Japanese
# (README.html, README.ja.html), the manual pages as HTML in docs/ and the
# examples. The repository's READMEs stay out: they are about the
# source tree (make, docs/*.md, man), which the zip does not hold.
set -eu
build=${1:-build-windows}
here=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project(tessvar VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
name=tessvar-$version-windows-x64
stage=$(mktemp -d "${TMPDIR:-/tmp}/tessvar-zip.XXXXXX")
trap 'rm -rf "$stage"' EXIT INT TERM

top=$stage/$name
mkdir -p "$top"
cp "$build/morbel.exe" "$build/quor.exe" "$build/tessvar.exe" "$top/"
# .txt with CR LF, so that a double click opens it in any Notepad.
sed 's/$/\r/' "$here/LICENSE" > "$top/LICENSE.txt"
sed 's/$/\r/' "$here/cmake/windows/THIRD-PARTY-NOTICES.txt" > "$top/THIRD-PARTY-NOTICES.txt"
for page in README.html README.ja.html; do
  sed "s/@VERSION@/$version/g" "$here/cmake/windows/$page.in" > "$top/$page"
done
sh "$here/docs/render-html.sh" "$top/docs" ../README.html
cp -R "$here/examples" "$top/examples"
rm -f "$top/examples/demo.sh"  # a POSIX shell script, for the source tree

out=$(cd "$build" && pwd)/$name.zip
rm -f "$out"
(cd "$stage" && zip -q -r -X "$out" "$name")
echo "$out"
