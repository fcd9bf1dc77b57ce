#!/usr/bin/env bash
# Build the Debian package, check it with lintian, install it with dpkg, run
# the installed tools on an example, and remove the package again.
set -euo pipefail
cd "$(dirname "$0")/../.."

BUILD=${BUILD:-build}

# The manual pages must render without a single warning (both languages, with
# mandoc too, in 45-docs.sh; here for a run of this stage alone).
if command -v groff >/dev/null; then
  for page in docs/{morbel,quor,tessvar}.1 docs/ja/{morbel,quor,tessvar}.1; do
    case $page in
      docs/ja/*) warnings=$(groff -Kutf8 -ww -man -Tutf8 "$page" 2>&1 >/dev/null) ;;
      *) warnings=$(LC_ALL=C groff -ww -man -Tutf8 "$page" 2>&1 >/dev/null) ;;  # escapes only
    esac
    if [ -n "$warnings" ]; then
      echo "$page: $warnings" >&2
      exit 1
    fi
  done
fi

make package BUILD="$BUILD"
deb=$(ls -t "$BUILD"/tessvar_*.deb | head -n 1)
echo "package: $deb"
dpkg-deb --info "$deb"
contents=$(dpkg-deb --contents "$deb")
echo "$contents"

# Owned by root; folders and programs 0755, every other file 0644.
bad=$(awk '$2 != "root/root" { print; next }
           $1 ~ /^d/ { if ($1 != "drwxr-xr-x") print; next }
           $6 ~ /^\.\/usr\/bin\// { if ($1 != "-rwxr-xr-x") print; next }
           $1 != "-rw-r--r--" { print }' <<<"$contents")
if [ -n "$bad" ]; then
  echo "wrong owner or mode:" >&2
  echo "$bad" >&2
  exit 1
fi
for f in copyright changelog.Debian.gz; do
  grep -q "\./usr/share/doc/tessvar/$f\$" <<<"$contents" || { echo "package lacks $f" >&2; exit 1; }
done
# The copyright file names what the static programs hold besides our code.
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/tessvar/copyright)
for part in 'License: Expat' 'License: LGPL-2.1+' 'License: GPL-3+ with GCC-exception-3.1' \
  'GNU C Library' 'libstdc++' 'GCC RUNTIME LIBRARY EXCEPTION'; do
  grep -qF "$part" <<<"$copyright" || { echo "copyright lacks $part" >&2; exit 1; }
done
# ... for every program of the package.
static_files=$(sed -n 's/^Files: \(.*usr\/bin\/.*\)$/ \1 /p' <<<"$copyright")
for f in $(sed -n 's|^.* \./\(usr/bin/[^ /][^ ]*\)$|\1|p' <<<"$contents"); do
  grep -qF " $f " <<<"$static_files" || { echo "copyright's static Files lack $f" >&2; exit 1; }
done
for f in morbel quor tessvar; do
  grep -q "\./usr/bin/$f\$" <<<"$contents" || { echo "package lacks /usr/bin/$f" >&2; exit 1; }
done
for page in man1/{morbel,quor,tessvar}.1 ja/man1/{morbel,quor,tessvar}.1; do
  grep -q "\./usr/share/man/$page\.gz\$" <<<"$contents" || { echo "package lacks $page.gz" >&2; exit 1; }
done

# lintian as Debian has it: no error, no warning (overrides, each with its
# reason, in cmake/debian/lintian-overrides).
. .ci/install.sh
ci_install lintian || true  # without it, the package is built unchecked
if command -v lintian >/dev/null; then
  lintian --version
  # (not with --show-overrides: lintian 2.116 then fails on overridden tags)
  lintian --fail-on error,warning --display-info "$deb"
else
  echo "no lintian: package not checked"
fi

if [ "$(id -u)" != 0 ] || ! command -v dpkg >/dev/null; then
  echo "not root or no dpkg: package built, install step skipped"
  exit 0
fi

work=$(mktemp -d)
cleanup() {
  dpkg -r tessvar >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

dpkg -i "$deb"
dpkg -s tessvar | sed -n '/^Package/p;/^Version/p;/^Depends/p'

cp examples/firmware.hex examples/firmware.mot "$work"/
cd "$work"
/usr/bin/morbel firmware.hex -IS out.mot > /dev/null
/usr/bin/morbel firmware.mot -SB out.bin,00 > /dev/null
/usr/bin/morbel firmware.hex -IB ref.bin,00 > /dev/null
cmp out.bin ref.bin
test "$(head -c 4 out.mot)" = "S113"
printf 'PC start 0\n:0100000000FF\n:00000001FF\n' > start.obj
/usr/bin/quor demo.lib +start.obj > /dev/null
/usr/bin/quor demo.lib > listing.txt
grep -q 'start 0' listing.txt
# tessvar: the image padded to a range with a CRC-32 at its end, and the
# summary of what it wrote.
/usr/bin/tessvar build -o padded.bin --range 0-FFF --checksum CRC-32/ISO-HDLC@FFC firmware.hex
test "$(wc -c < padded.bin)" -eq 4096
/usr/bin/tessvar info firmware.mot > info.txt
/usr/bin/tessvar diff firmware.hex firmware.mot > /dev/null
test -f /usr/share/man/man1/morbel.1 || test -f /usr/share/man/man1/morbel.1.gz
test -f /usr/share/man/man1/quor.1 || test -f /usr/share/man/man1/quor.1.gz
test -f /usr/share/man/man1/tessvar.1 || test -f /usr/share/man/man1/tessvar.1.gz
# The Japanese pages, where man looks under a Japanese locale.
test -f /usr/share/man/ja/man1/morbel.1 || test -f /usr/share/man/ja/man1/morbel.1.gz
test -f /usr/share/man/ja/man1/quor.1 || test -f /usr/share/man/ja/man1/quor.1.gz
test -f /usr/share/man/ja/man1/tessvar.1 || test -f /usr/share/man/ja/man1/tessvar.1.gz
test -f /usr/share/doc/tessvar/README.ja.md
test -f /usr/share/doc/tessvar/copyright
if command -v man >/dev/null; then
  man -l /usr/share/man/man1/morbel.1* > /dev/null
  LC_ALL=C.UTF-8 MANWIDTH=80 man -L ja morbel > man-ja.txt 2>&1
  grep -q '名前' man-ja.txt || { echo "man -L ja morbel does not show the Japanese page" >&2; cat man-ja.txt >&2; exit 1; }
  LC_ALL=C.UTF-8 MANWIDTH=80 man -L ja tessvar > man-ja.txt 2>&1
  grep -q '名前' man-ja.txt || { echo "man -L ja tessvar does not show the Japanese page" >&2; cat man-ja.txt >&2; exit 1; }
fi
cd /

dpkg -r tessvar
if dpkg -s tessvar >/dev/null 2>&1 && dpkg -s tessvar | grep -q '^Status: install'; then
  echo "package still installed" >&2
  exit 1
fi
for f in /usr/bin/{morbel,quor,tessvar} /usr/share/man/man1/{morbel,quor,tessvar}.1 \
         /usr/share/man/ja/man1/{morbel,quor,tessvar}.1; do
  if [ -e "$f" ] || [ -e "$f.gz" ]; then
    echo "left behind after removal: $f" >&2
    exit 1
  fi
done
echo "package stage passed"
