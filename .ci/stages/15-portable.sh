#!/usr/bin/env bash
# The whole test suite a second time with the bulk loops built without SSE2
# (-DPORTABLE_LOOPS=ON): morbel's hexadecimal codec and platform's line scan
# (convert/ and platform/) in the byte-at-a-time twins that machines without
# SSE2 run must give the same bytes.
set -euo pipefail
cd "$(dirname "$0")/../.."

BUILD=${PORTABLE_BUILD:-build-portable}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

cmake -S . -B "$BUILD" -DPORTABLE_LOOPS=ON >/dev/null
grep -q '^PORTABLE_LOOPS:BOOL=ON' "$BUILD/CMakeCache.txt"
cmake --build "$BUILD" -j "$JOBS"
# No SSE2 twin in the build: every bulk loop is the portable one.
if grep -rl --include='*.make' --include='*.ninja' '_sse2\.cc' "$BUILD" >/dev/null; then
  echo "an SSE2 twin is compiled in the portable build" >&2
  exit 1
fi
ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS"
