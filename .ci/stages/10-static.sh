#!/usr/bin/env bash
# Static analysis of the tools' own code (convert/, libmgr/, platform/):
# a chosen set of clang-tidy checks and cppcheck, both required clean.
# A false positive is suppressed where it occurs, with the reason beside it.
set -euo pipefail
cd "$(dirname "$0")/../.."

. .ci/install.sh
ci_install clang-tidy cppcheck

BUILD=${STATIC_BUILD:-build-static}
cmake -S . -B "$BUILD" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DBUILD_TESTING=OFF >/dev/null

# The checks are in .clang-tidy at the top of the tree.
# The files of the system this runs on: the *_win32.cc files need windows.h,
# the *_simd128.cc twins compile for WebAssembly only (the browser build).
sources=$(ls convert/*.cc libmgr/*.cc platform/*.cc | grep -v '_test\.cc$' | grep -v '_win32\.cc$' |
  grep -v '_simd128\.cc$')
echo "clang-tidy: the checks of .clang-tidy"
# shellcheck disable=SC2086
# Findings go to standard output; standard error only counts what the
# headers' own code would have said, and is shown when the run fails.
if ! clang-tidy -p "$BUILD" --quiet $sources 2>"$BUILD/clang-tidy.err"; then
  cat "$BUILD/clang-tidy.err" >&2
  exit 1
fi

echo "cppcheck: warning, performance, portability"
# The benchmark's programs are built here too, but only the tools' own code
# is held to this.
cppcheck --project="$BUILD/compile_commands.json" --enable=warning,performance,portability \
  --inline-suppr --error-exitcode=1 --quiet \
  --file-filter='*convert/*' --file-filter='*libmgr/*' --file-filter='*platform/*'
echo "static analysis clean"
