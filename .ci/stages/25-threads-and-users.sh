#!/usr/bin/env bash
# What root and a single thread hide: the whole suite once more as an
# ordinary user (so the permission cases run instead of being skipped), and
# the sorter's two-thread scan under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/../.."

JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

if [ "$(id -u)" = 0 ]; then
  user=tessvar-ci
  id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
  # The user gets a clone and a build of its own, in a folder it can reach:
  # the folder CI cloned into may be closed to other users.
  copy=$(mktemp -d /var/tmp/tessvar-user.XXXXXX)
  git clone -q "$PWD" "$copy/p"
  chown -R "$user" "$copy"
  chmod 755 "$copy"
  echo "== the suite as $user"
  runuser -u "$user" -- env HOME="$copy" TMPDIR=/tmp bash -c \
    "cd '$copy/p' && cmake -S . -B build >/dev/null && cmake --build build -j $JOBS >/dev/null && ctest --test-dir build --output-on-failure -j $JOBS"
  rm -rf "$copy"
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
