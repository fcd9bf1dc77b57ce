#!/bin/sh
# Renders the manual pages of the three tools to HTML in OUTDIR, for readers
# without man (the Windows zip): morbel.html, quor.html and tessvar.html in
# English, morbel.ja.html, quor.ja.html and tessvar.ja.html in Japanese, all
# UTF-8, each linking to the other tools' pages and to itself in the other
# language (and to HOME, a first page relative to OUTDIR, when given: an
# English one, whose Japanese twin is HOME with .ja before .html). Needs
# mandoc (apt-get install mandoc).
#
#   sh docs/render-html.sh OUTDIR [HOME]
set -eu

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 OUTDIR [HOME]" >&2
  exit 2
fi
out=$1
home=${2:-}
docs=$(cd "$(dirname "$0")" && pwd)
if ! command -v mandoc >/dev/null 2>&1; then
  echo "$0: mandoc is needed (apt-get install mandoc)" >&2
  exit 1
fi
mkdir -p "$out"

# Lines of .nf blocks (usage texts, sample output) as the programs print
# them: mandoc drops an empty line there and breaks with <br/> before a line
# that begins with a blank, which inside <pre> shows it twice. An empty line
# becomes .sp and a leading blank goes behind \&, which groff and mandoc
# print as nothing.
keep_lines() {
  awk '/^\.nf/ { nf = 1 } /^\.fi/ { nf = 0 }
       nf && $0 == "" { print ".sp"; next }
       nf && /^ / { print "\\&" $0; next }
       { print }' "$1"
}

# page, language, output name, the links line. The language goes on the html
# element, so that a browser picks Japanese rather than Chinese glyphs for
# the kanji.
render() {
  keep_lines "$1" | mandoc -T html -man |
    awk -v lang="$2" -v nav="$4" '
      $0 == "<html>" { print "<html lang=\"" lang "\">"; next }
      $0 == "  </style>" { print "    nav.links { margin-bottom: 1em; }\n" \
          "    a.permalink { color: inherit; text-decoration: none; }\n" \
          "    .Bd-indent { margin-left: 3em; }" }
      { print }
      $0 == "<body>" { print "<nav class=\"links\">" nav "</nav>" }' > "$out/$3.tmp"
  mv "$out/$3.tmp" "$out/$3"
}

# The links of a page: the other tools, the same page in the other language
# (named in that language), the first page. $1 the tool, $2 the suffix of the
# language's pages (".ja" or nothing), $3 the other language's suffix, $4 its
# name, $5 the first page.
links() {
  line=
  for other in $TOOLS; do
    [ "$other" = "$1" ] || line="$line<a href=\"$other$2.html\">$other(1)</a> | "
  done
  line="$line<a href=\"$1$3.html\">$4</a>"
  [ -z "$5" ] || line="<a href=\"$5\">README</a> | $line"
  echo "$line"
}
home_ja=${home:+${home%.html}.ja.html}

TOOLS="morbel quor tessvar"
for tool in $TOOLS; do
  render "$docs/$tool.1" en "$tool.html" "$(links "$tool" "" .ja 日本語 "$home")"
  render "$docs/ja/$tool.1" ja "$tool.ja.html" "$(links "$tool" .ja "" English "$home_ja")"
done
