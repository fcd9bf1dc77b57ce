#!/usr/bin/env bash
# A newcomer's first run, from the source tarball (`make dist`): `make demo`
# in the unpacked folder builds the two tools and nothing else, and runs the
# tour; it builds and runs without GoogleTest too.
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! git rev-parse --verify -q HEAD >/dev/null 2>&1; then
  echo "not a git checkout: no tarball to make, stage skipped"
  exit 0
fi

BUILD=${BUILD:-build}
tarball=$(make -s dist BUILD="$BUILD" | tail -n 1)
echo "tarball: $tarball"

work=$(mktemp -d "${TMPDIR:-/tmp}/tessvar-dist.XXXXXX")
trap 'rm -rf "$work"' EXIT
tar -xzf "$tarball" -C "$work"
tree=$(echo "$work"/tessvar-*)
test -f "$tree/LICENSE"

# The README's first command, in a fresh tree with a fresh build folder.
make -C "$tree" demo BUILD=build > "$work/demo.log" 2>&1 || { cat "$work/demo.log" >&2; exit 1; }
grep -q '^Demo done' "$work/demo.log"
test -x "$tree/build/morbel" && test -x "$tree/build/quor" && test -x "$tree/build/tessvar"
# Each tool had its turn in the tour.
for tool in morbel tessvar quor; do grep -q "^\$ $tool " "$work/demo.log" || { echo "make demo ran no $tool" >&2; exit 1; }; done
# No test program (the black-box tests, libmgr_test, platform_test, ...).
tests=$(find "$tree/build" -type f -perm -u+x -name '*test*')
if [ -n "$tests" ]; then
  echo "make demo built test programs:" >&2
  echo "$tests" >&2
  exit 1
fi

# As on a machine without libgtest-dev.
make -C "$tree" demo BUILD=build-without-gtest \
  CMAKE_FLAGS=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON > "$work/demo.log" 2>&1 ||
  { cat "$work/demo.log" >&2; exit 1; }
grep -q '^Demo done' "$work/demo.log"
echo "first-run stage passed"
