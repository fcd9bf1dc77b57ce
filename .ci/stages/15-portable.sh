#!/usr/bin/env bash
# The whole test suite a second time with morbel's hexadecimal loops built
# without SSE2 (-DMORBEL_PORTABLE=ON): the byte-at-a-time twin that machines
# without SSE2 run must give the same bytes.
set -euo pipefail
cd "$(dirname "$0")/../.."

BUILD=${PORTABLE_BUILD:-build-portable}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

cmake -S . -B "$BUILD" -DMORBEL_PORTABLE=ON >/dev/null
grep -q '^MORBEL_PORTABLE:BOOL=ON' "$BUILD/CMakeCache.txt"
cmake --build "$BUILD" -j "$JOBS"
ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS"
