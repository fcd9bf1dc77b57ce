#!/usr/bin/env bash
# The code's form: every C++ file as clang-format (.clang-format) writes it,
# and a build of everything, tests included, without a single warning.
set -euo pipefail
cd "$(dirname "$0")/../.."

. .ci/install.sh
ci_install clang-format

files=$(git ls-files '*.cc' '*.h')
# shellcheck disable=SC2086
if ! clang-format --dry-run --Werror $files; then
  echo "unformatted code: run clang-format -i on the files above" >&2
  exit 1
fi
echo "formatting clean"

BUILD=${WERROR_BUILD:-build-werror}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S . -B "$BUILD" -DCMAKE_CXX_FLAGS=-Werror >/dev/null
cmake --build "$BUILD" -j "$JOBS"
echo "no compiler warnings"
