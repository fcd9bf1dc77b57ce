#!/usr/bin/env bash
# What root and a single thread hide: the whole suite once more as an
# ordinary user (so the permission cases run instead of being skipped), and
# the sorter's two-thread scan under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/../.."

BUILD=${BUILD:-build}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
[ -f "$BUILD/CMakeCache.txt" ] || make BUILD="$BUILD"

if [ "$(id -u)" = 0 ]; then
  user=tessvar-ci
  id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
  mkdir -p "$BUILD/Testing"
  chown -R "$user" "$BUILD/Testing"
  echo "== the suite as $user"
  # The user must reach the build folder; every test works in a folder of
  # its own under TMPDIR.
  runuser -u "$user" -- env TMPDIR=/tmp ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS"
  chown -R "$(id -u)" "$BUILD/Testing"
else
  echo "not root: the suite already ran as an ordinary user"
fi

echo "== the sorter under ThreadSanitizer"
TSAN_BUILD=${TSAN_BUILD:-build-tsan}
cmake -S . -B "$TSAN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWITH_TSAN=ON >/dev/null
cmake --build "$TSAN_BUILD" -j "$JOBS" --target morbel morbel_reformat_test
# A report ends the tool with status 66, which the tests see as a failure.
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:exitcode=66}
ctest --test-dir "$TSAN_BUILD" -R '^(Reformat|ReformatSplit)\.' -E 'BeyondFourGiB' --output-on-failure -j "$JOBS"
