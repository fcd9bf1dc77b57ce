#!/bin/bash
# Runs the examples of a README or a manual page and compares what they print
# with what the page shows: every line that begins with "$ " in a ```console
# block of a Markdown file, or in a .nf/.fi block of a roff page, is a command,
# and the lines after it, up to the next command or the end of the block, are
# its output. The commands of one page run in order in one shell, from the top
# of a copy of the project (examples/ and the built tools), and then once more
# in a new shell in the same copy, as a reader who follows the page again
# would: both runs must print what the page shows. The commands may write
# only into folders they make (mktemp -d, which makes them inside the check's
# own folder here) and into build/; a command naming /tmp, or a run that
# changes any other file of the copy, fails the page.
#
#   bash docs/check-examples.sh BUILD PAGE...
#
# A line "..." in a page's output stands for any lines (none included), so
# that a page can leave out what does not matter to its point.
#
# Exit status 0 when every command printed what its page shows.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD PAGE..." >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
shift

# The commands and outputs of one page, as files cmd.N and want.N in $2.
split_page() {
  awk -v dir="$2" -v roff="$3" '
    function flush_cmd() { if (n > 0) close(dir "/want." n) }
    roff == 0 && /^```console$/ { inblock = 1; next }
    roff == 0 && inblock && /^```$/ { inblock = 0; flush_cmd(); next }
    roff == 1 && /^\.nf/ { inblock = 1; seen = 0; next }
    roff == 1 && /^\.fi/ { inblock = 0; flush_cmd(); next }
    !inblock { next }
    {
      line = $0
      if (roff == 1) {
        gsub(/\\-/, "-", line)
        gsub(/\\e/, "\\", line)
      }
      if (substr(line, 1, 2) == "$ ") {
        flush_cmd()
        n++
        print substr(line, 3) > (dir "/cmd." n)
        close(dir "/cmd." n)
        printf "" > (dir "/want." n)
        seen = 1
        next
      }
      if (roff == 1 && !seen) next  # a block of a manual page without commands
      if (n > 0) print line > (dir "/want." n)
    }
    END { flush_cmd(); print n + 0 > (dir "/count") }
  ' "$1"
}

# True when the output in file $2 is what file $1 shows: line for line, a
# line "..." of $1 standing for any lines of $2 (the wildcard match of the
# two-pointer kind, over lines instead of characters).
output_matches() {
  awk '
    FNR == NR { want[++nw] = $0; next }
    { got[++ng] = $0 }
    END {
      w = 1; g = 1; star = 0; mark = 0
      while (g <= ng) {
        if (w <= nw && want[w] == "...") { star = w++; mark = g; continue }
        if (w <= nw && want[w] == got[g]) { w++; g++; continue }
        if (star) { w = star + 1; g = ++mark; continue }
        exit 1
      }
      while (w <= nw && want[w] == "...") w++
      exit w <= nw
    }
  ' "$1" "$2"
}

failures=0
for page in "$@"; do
  work=$(mktemp -d "${TMPDIR:-/tmp}/tessvar-examples.XXXXXX")
  mkdir -p "$work/proj/build" "$work/tmp" "$work/page"
  cp -R "$root/examples" "$work/proj/examples"
  # build/ of its own, holding links to the built tools: what the commands
  # write there stays in the copy.
  ln -s "$build"/* "$work/proj/build/"
  case $page in *.md) roff=0 ;; *) roff=1 ;; esac
  split_page "$page" "$work/page" "$roff"
  # A page that spells its Japanese as \[uXXXX] escapes shows the characters.
  if [ "$roff" = 1 ]; then
    perl -CSD -i -pe 's/\\\[u([0-9A-F]{4,6})\]/chr(hex $1)/ge' "$work/page"/cmd.* "$work/page"/want.* 2>/dev/null || true
  fi
  count=$(cat "$work/page/count")

  bad=0
  for ((i = 1; i <= count; i++)); do
    if grep -q '/tmp\b' "$work/page/cmd.$i"; then
      echo "$page: \$ $(cat "$work/page/cmd.$i")"
      echo "  names /tmp: write into a folder of the page's own (mktemp -d) or build/"
      bad=$((bad + 1))
    fi
  done
  # Every file of the copy but build/, to see that the runs leave it as it was.
  fingerprint() { (cd "$work/proj" && find . -path ./build -prune -o -print | sort | while IFS= read -r f; do
    if [ -f "$f" ]; then echo "$(cksum < "$f") $f"; else echo "$f"; fi
  done); }
  before=$(fingerprint)

  for round in 1 2; do
    # One shell for the whole page, so that cd and export carry over.
    (
      cd "$work/proj"
      export PATH="$work/proj/build:$PATH" TMPDIR="$work/tmp"
      for ((i = 1; i <= count; i++)); do
        eval "$(cat "$work/page/cmd.$i")" > "$work/page/out.$i" 2>&1 < /dev/null || true
      done
    )
    for ((i = 1; i <= count; i++)); do
      tr -d '\r' < "$work/page/out.$i" > "$work/page/got.$i"
      if ! output_matches "$work/page/want.$i" "$work/page/got.$i"; then
        [ "$round" = 1 ] || echo "$page: followed a second time:"
        echo "$page: \$ $(cat "$work/page/cmd.$i")"
        diff -u "$work/page/want.$i" "$work/page/got.$i" | tail -n +3 || true
        bad=$((bad + 1))
      fi
    done
  done

  if [ "$(fingerprint)" != "$before" ]; then
    echo "$page: its commands changed the project's files outside build/:"
    diff <(echo "$before") <(fingerprint) | sed -n 's/^[<>] /  /p' || true
    bad=$((bad + 1))
  fi
  echo "$page: $count commands, run twice, $bad differ"
  failures=$((failures + bad))
  rm -rf "$work"
done
[ "$failures" -eq 0 ]
