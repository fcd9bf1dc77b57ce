#!/usr/bin/env bash
# Checks a Windows zip (cmake/package-windows.sh): one top folder named after
# the zip, the files a user needs in it, and every link of its HTML pages
# (href, src) and Markdown files leading to a file or folder inside it, and
# to an id of that page when it names one.
#
#   bash cmake/check-windows-zip.sh ZIP
set -euo pipefail
zip=$1
name=$(basename "$zip" .zip)
work=$(mktemp -d "${TMPDIR:-/tmp}/tessvar-zipcheck.XXXXXX")
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
failed=0
fail() { echo "$zip: $1" >&2; failed=1; }

[ "$(ls -A "$work")" = "$name" ] || fail "holds more than its one folder $name/"
top=$work/$name
for f in morbel.exe quor.exe tessvar.exe LICENSE.txt THIRD-PARTY-NOTICES.txt README.html README.ja.html \
  docs/{morbel,quor,tessvar}.html docs/{morbel,quor,tessvar}.ja.html \
  examples/firmware.hex examples/firmware.mot examples/quor/demo.lib; do
  [ -f "$top/$f" ] || fail "lacks $name/$f"
done

# The programs are linked statically: the notices name each library in them.
for part in 'The mingw-w64 runtime' 'winpthreads' 'libstdc++ and libgcc' \
  'GCC RUNTIME LIBRARY EXCEPTION' 'Zope Public License'; do
  grep -qF "$part" "$top/THIRD-PARTY-NOTICES.txt" 2>/dev/null ||
    fail "THIRD-PARTY-NOTICES.txt does not name $part"
done
# ... and names every program of the zip as one of those that hold them.
for exe in "$top"/*.exe; do
  grep -qF "$(basename "$exe")" "$top/THIRD-PARTY-NOTICES.txt" 2>/dev/null ||
    fail "THIRD-PARTY-NOTICES.txt does not name $(basename "$exe")"
done

# The first pages tell a user what Windows does to a downloaded zip, that the
# programs start from a console, and how a Shift_JIS log reads elsewhere.
for page in README.html README.ja.html; do
  for part in Unblock-File cmd powershell 'GetEncoding(932)'; do
    grep -qF "$part" "$top/$page" 2>/dev/null || fail "$page does not mention $part"
  done
done

# The links of one file, one a line: href="..." and src="..." of HTML,
# ](...) of Markdown.
links_of() {
  case $1 in
    *.html) grep -o '\(href\|src\)="[^"]*"' "$1" | sed 's/^[a-z]*="\(.*\)"$/\1/' ;;
    *.md) grep -o '\]([^)]*)' "$1" | sed 's/^](\(.*\))$/\1/' ;;
  esac
}

checked=0
while IFS= read -r -d '' page; do
  while IFS= read -r link; do
    case $link in http://* | https://* | mailto:*) continue ;; esac
    file=${link%%#*}
    anchor=${link#"$file"}
    target=$page
    [ -z "$file" ] || target=$(dirname "$page")/$file
    where=${page#"$work/"}
    case $(realpath -m "$target")/ in
      "$top"/*) ;;
      *) fail "$where: $link leads out of the zip"; continue ;;
    esac
    if [ ! -e "$target" ]; then
      fail "$where: $link leads to nothing"
    elif [ -n "$anchor" ] && ! grep -q "id=\"${anchor#\#}\"" "$target"; then
      fail "$where: $link names no id of its page"
    fi
    checked=$((checked + 1))
  done < <(links_of "$page")
done < <(find "$top" \( -name '*.html' -o -name '*.md' \) -print0)
[ "$failed" -eq 0 ] || exit 1
echo "$zip: every file there; $checked links, every one inside the zip"
