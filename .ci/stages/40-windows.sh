#!/usr/bin/env bash
# The Windows build: cross-compile morbel.exe, quor.exe, tessvar.exe and the unit tests
# with mingw-w64, make the zip, run the unit tests under Wine, and the
# black-box suite against the .exe files under Wine (the same tests as for
# Linux, through a launcher).
set -euo pipefail
cd "$(dirname "$0")/../.."

# mandoc and groff for docs/render-html.sh; googletest is GoogleTest's
# source, which the cross compiler builds for the unit tests.
. .ci/install.sh
ci_install g++-mingw-w64-x86-64-posix wine64 zip unzip groff-base mandoc googletest

BUILD=${BUILD:-build}
WINDOWS_BUILD=${WINDOWS_BUILD:-build-windows}
# A folder configured while the Windows build had no unit tests gets them.
if grep -q '^BUILD_TESTING:BOOL=OFF' "$WINDOWS_BUILD/CMakeCache.txt" 2>/dev/null; then
  cmake "$WINDOWS_BUILD" -DBUILD_TESTING=ON >/dev/null
fi
make windows WINDOWS_BUILD="$WINDOWS_BUILD"
zip=$(make -s package-windows WINDOWS_BUILD="$WINDOWS_BUILD" | tail -n 1)
echo "zip: $zip"
unzip -l "$zip"
version=$(sed -n 's/^project(tessvar VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$(basename "$zip")" = "tessvar-$version-windows-x64.zip" ] || { echo "zip named $zip" >&2; exit 1; }
# The files a user needs, and every link of its pages inside it.
bash cmake/check-windows-zip.sh "$zip"
# Only DLLs that Windows itself ships.
if command -v x86_64-w64-mingw32-objdump >/dev/null; then
  for exe in "$WINDOWS_BUILD"/morbel.exe "$WINDOWS_BUILD"/quor.exe "$WINDOWS_BUILD"/tessvar.exe; do
    dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
    echo "$exe imports: $(echo $dlls)"
    for d in $dlls; do
      case $d in kernel32.dll|msvcrt.dll|shell32.dll|user32.dll|advapi32.dll|api-ms-win-*) ;;
        *) echo "$exe needs $d, which Windows does not ship" >&2; exit 1 ;;
      esac
    done
  done
fi

# The programs as released: stripped, with a manifest (long paths) and
# version information, marked for Windows Vista (6.0), the oldest that has
# every function they import.
if command -v x86_64-w64-mingw32-objdump >/dev/null; then
  fail() { echo "$exe: $1" >&2; exit 1; }
  for exe in "$WINDOWS_BUILD"/morbel.exe "$WINDOWS_BUILD"/quor.exe "$WINDOWS_BUILD"/tessvar.exe; do
    sections=$(x86_64-w64-mingw32-objdump -h "$exe")
    headers=$(x86_64-w64-mingw32-objdump -p "$exe")
    narrow=$(strings "$exe")
    wide=$(strings -e l "$exe")
    ! grep -q ' \.debug_' <<<"$sections" || fail "carries debug sections (not stripped)"
    grep -q ' \.rsrc ' <<<"$sections" || fail "has no resource section"
    grep -q '<longPathAware[^>]*>true</longPathAware>' <<<"$narrow" || fail "manifest lacks longPathAware"
    grep -q 'level="asInvoker"' <<<"$narrow" || fail "manifest lacks asInvoker"
    ! grep -q activeCodePage <<<"$narrow" || fail "manifest sets activeCodePage"
    grep -qx 'Tessvar' <<<"$wide" || fail "version information lacks ProductName Tessvar"
    grep -qx "$(basename "$exe")" <<<"$wide" || fail "version information lacks OriginalFilename"
    grep -qxF "$version.0.0" <<<"$wide" || fail "version information lacks $version.0.0"
    for v in MajorSubsystemVersion MajorOSystemVersion; do
      grep -Pq "^$v\t6$" <<<"$headers" || fail "$v is not 6"
    done
    for v in MinorSubsystemVersion MinorOSystemVersion; do
      grep -Pq "^$v\t0$" <<<"$headers" || fail "$v is not 0"
    done
    echo "$exe: stripped, manifest, version information, Windows 6.0"
  done
fi

# The Linux test programs drive the Windows tools.
[ -f "$BUILD/CMakeCache.txt" ] || make BUILD="$BUILD"
cmake --build "$BUILD" -j "$(nproc 2>/dev/null || echo 2)"

export WINEPREFIX
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/tessvar-wine.XXXXXX")
export WINEDEBUG=-all LC_ALL=C.UTF-8
wineserver=/usr/lib/wine/wineserver
[ -x "$wineserver" ] || wineserver=/usr/lib/wine/wineserver64
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
# One wineserver for the whole stage; the prefix is made once, before the
# tests, so that no test sees its first start (about 20 s, and messages).
"$wineserver" -p
/usr/lib/wine/wine64 "$WINDOWS_BUILD/morbel.exe" >/dev/null 2>&1 || true

# The unit tests of the Windows build (platform/, convert/, libmgr/).
ctest --test-dir "$WINDOWS_BUILD" --no-tests=error --output-on-failure -j "$(nproc 2>/dev/null || echo 2)"

TESSVAR_LAUNCHER=/usr/lib/wine/wine64 TESSVAR_PROGRAM_DIR=$(cd "$WINDOWS_BUILD" && pwd) \
  ctest --test-dir "$BUILD" -L black_box --output-on-failure -j "$(nproc 2>/dev/null || echo 2)"
echo "windows stage passed"
