#!/usr/bin/env bash
# Static analysis of the tools' own code (convert/, libmgr/, platform/):
# a chosen set of clang-tidy checks and cppcheck, both required clean.
# A false positive is suppressed where it occurs, with the reason beside it.
set -euo pipefail
cd "$(dirname "$0")/../.."

need=()
command -v clang-tidy >/dev/null || need+=(clang-tidy)
command -v cppcheck >/dev/null || need+=(cppcheck)
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

BUILD=${STATIC_BUILD:-build-static}
cmake -S . -B "$BUILD" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DBUILD_TESTING=OFF >/dev/null

# bugprone: real faults (use after move, wrong sizeof, signed char misuse,
# suspicious string and memory calls, ...), less two style checks that only
# fire on small constant products and on adjacent parameters of one type.
# performance: needless copies and allocations in loops, less string '+' in
# the link resolver, which runs at most 40 times. cert: the few rules not
# already in bugprone that fit this code.
checks='-*,bugprone-*,-bugprone-easily-swappable-parameters,-bugprone-implicit-widening-of-multiplication-result'
checks+=',performance-*,-performance-inefficient-string-concatenation'
checks+=',cert-err34-c,cert-str34-c,cert-oop54-cpp,cert-dcl58-cpp,cert-flp30-c,cert-msc50-cpp'

sources=$(ls convert/*.cc libmgr/*.cc platform/*.cc | grep -v '_test\.cc$')
echo "clang-tidy: $checks"
# shellcheck disable=SC2086
# Findings go to standard output; standard error only counts what the
# headers' own code would have said, and is shown when the run fails.
if ! clang-tidy -p "$BUILD" --quiet --checks="$checks" --warnings-as-errors='*' $sources 2>"$BUILD/clang-tidy.err"; then
  cat "$BUILD/clang-tidy.err" >&2
  exit 1
fi

echo "cppcheck: warning, performance, portability"
cppcheck --project="$BUILD/compile_commands.json" --enable=warning,performance,portability \
  --inline-suppr --error-exitcode=1 --quiet
echo "static analysis clean"
