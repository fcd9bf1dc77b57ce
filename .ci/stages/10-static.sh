#!/usr/bin/env bash
# Static analysis of the tools' own code (convert/, libmgr/, platform/, and
# the browser's: platform/*_wasm.cc, web/*.cc): a chosen set of clang-tidy
# checks and cppcheck, both required clean.
# A false positive is suppressed where it occurs, with the reason beside it.
set -euo pipefail
cd "$(dirname "$0")/../.."

. .ci/install.sh
# emscripten for the header of web/memory_map.cc (the web stage needs it too).
ci_install clang-tidy cppcheck emscripten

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

# The browser's own halves (platform/*_wasm.cc, in the list above) and
# web/*.cc: POSIX code but for Emscripten's own header, whose macros its
# system/include folder holds (not its C library, which would meet the
# system's). They are in no compile database here: clang-tidy takes a
# neighbour's command, with the include folders the browser build gives them.
web_sources=$(ls platform/*_wasm.cc web/*.cc)
emscripten_include=$(ls -d /usr/share/emscripten/system/include 2>/dev/null || true)
web_args=(--extra-arg=-I. --extra-arg=-Iconvert --extra-arg=-Iplatform)
[ -z "$emscripten_include" ] || web_args+=(--extra-arg=-isystem"$emscripten_include")
# emscripten.h includes version.h, which Emscripten makes in its cache on its
# first build (none yet on a fresh machine, where this stage runs before the
# web stage): the cache's copy where there is one, else one of our own.
shim=$PWD/$BUILD/emscripten-version
mkdir -p "$shim"
made_version=/usr/share/emscripten/cache/sysroot/include/emscripten/version.h
if [ -f "$made_version" ]; then
  cp "$made_version" "$shim/version.h"
else
  printf '#pragma once\n#define __EMSCRIPTEN_major__ 3\n#define __EMSCRIPTEN_minor__ 1\n#define __EMSCRIPTEN_tiny__ 0\n' \
    >"$shim/version.h"
fi
web_args+=(--extra-arg=-isystem"$shim")
echo "clang-tidy: the browser's sources"
if ! clang-tidy -p "$BUILD" --quiet "${web_args[@]}" web/*.cc 2>"$BUILD/clang-tidy-web.err"; then
  cat "$BUILD/clang-tidy-web.err" >&2
  exit 1
fi

echo "cppcheck: warning, performance, portability"
# The benchmark's programs are built here too, but only the tools' own code
# is held to this.
cppcheck --project="$BUILD/compile_commands.json" --enable=warning,performance,portability \
  --inline-suppr --error-exitcode=1 --quiet \
  --file-filter='*convert/*' --file-filter='*libmgr/*' --file-filter='*platform/*'
# shellcheck disable=SC2086
cppcheck --enable=warning,performance,portability --inline-suppr --error-exitcode=1 --quiet \
  --std=c++20 -I . -I convert -I platform ${emscripten_include:+-I "$emscripten_include"} \
  $web_sources
echo "static analysis clean"
