#!/bin/sh
# Renders the four manual pages to HTML in OUTDIR, for readers without man
# (the Windows zip): morbel.html and quor.html in English, morbel.ja.html and
# quor.ja.html in Japanese, all UTF-8. Needs mandoc (apt-get install mandoc).
#
#   sh docs/render-html.sh OUTDIR
set -eu

if [ $# -ne 1 ]; then
  echo "usage: $0 OUTDIR" >&2
  exit 2
fi
out=$1
docs=$(cd "$(dirname "$0")" && pwd)
if ! command -v mandoc >/dev/null 2>&1; then
  echo "$0: mandoc is needed (apt-get install mandoc)" >&2
  exit 1
fi
mkdir -p "$out"

# page, language, output name. The language goes on the html element, so that
# a browser picks Japanese rather than Chinese glyphs for the kanji.
render() {
  mandoc -T html "$1" | sed "s/^<html>\$/<html lang=\"$2\">/" > "$out/$3.tmp"
  mv "$out/$3.tmp" "$out/$3"
}

for page in morbel quor; do
  render "$docs/$page.1" en "$page.html"
  render "$docs/ja/$page.1" ja "$page.ja.html"
done
