#!/bin/sh
# A tour of morbel, tessvar and quor on the files in examples/. Run it with `make demo`,
# which builds the tools first; BUILD names the build folder (default build).
# Everything happens on copies in a temporary folder: examples/ is not changed.
set -u

here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD:-build}
case $build in /*) ;; *) build=$here/../$build ;; esac

find_tool() {
  found=$(find "$build" -type f -name "$1" -perm -u+x 2>/dev/null | head -n 1)
  if [ -z "$found" ]; then
    echo "demo: $1 not found under $build; run \`make\` first" >&2
    exit 1
  fi
  echo "$found"
}
MORBEL=$(find_tool morbel)
QUOR=$(find_tool quor)
TESSVAR=$(find_tool tessvar)

work=$(mktemp -d "${TMPDIR:-/tmp}/tessvar-demo.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
cp "$here/firmware.hex" "$here/firmware.mot" "$work/"
cp -R "$here/quor" "$work/quor"
before=$(cd "$here" && find . -type f -exec cksum {} + | sort)

# The tools print Shift_JIS with CR LF line ends; show them as UTF-8.
if command -v iconv >/dev/null 2>&1; then
  console() { iconv -f CP932 -t UTF-8 | tr -d '\r'; }
else
  console() { tr -d '\r'; }
fi

# Print a command line like a shell prompt, then run it.
run() {
  tool=$1
  shift
  echo "\$ $tool $*"
  case $tool in
    morbel) "$MORBEL" "$@" | console ;;
    quor) "$QUOR" "$@" | console ;;
    tessvar) "$TESSVAR" "$@" ;;  # UTF-8 already
    *) "$tool" "$@" ;;
  esac
}
section() { printf '\n==== %s ====\n\n' "$1"; }

cd "$work"

section "morbel: Intel HEX to S-records on the console (-IS)"
echo "firmware.hex holds 289 bytes of code at 0x0000 and a table at 0x10000."
run morbel firmware.hex -IS

section "morbel: S-records to Intel HEX on the console (-SI)"
echo "The window at 0x10000 is announced with a type 02 record (below 1 MiB)."
run morbel firmware.mot -SI

section "morbel: binary image with fill code 00 (-IB ...,00)"
run morbel firmware.hex -IB firmware.bin,00
echo "The image starts at address 0 and the gap up to 0x10000 is filled with 00:"
run ls -l firmware.bin
run od -A x -t x1 -j 0x110 -N 0x20 firmware.bin
run od -A x -t x1 -j 0xfff0 -N 0x20 firmware.bin

section "morbel: binary image with the default fill FF (-SB), and back (-BI)"
run morbel firmware.mot -SB image.bin
run od -A x -t x1 -j 0x118 -N 0x10 image.bin
run morbel image.bin -BI image.hex
echo "Every byte of the image is data now, fill included:"
run wc -l image.hex

section "morbel: address shift (+8000000 and back with -8000000)"
run morbel firmware.hex +8000000 flash.hex
run head -n 3 flash.hex
run morbel flash.hex -IS
run morbel flash.hex -8000000 back.hex
run morbel back.hex -IB back.bin
echo "Shifted there and back, the image is the same as the direct one:"
run morbel firmware.hex -IB direct.bin
run cmp back.bin direct.bin && echo "back.bin and direct.bin are identical"

section "morbel: format shaping (-F) of a file written out of order"
# The table at 0x10000 first, then the code at 0x0000.
sed -n '/^:020000040001/,/^:00000001FF/p' firmware.hex | grep -v '^:00000001FF' > mixed.hex
sed -n '1,/^:020000040001/p' firmware.hex | grep -v '^:020000040001' >> mixed.hex
echo ':00000001FF' >> mixed.hex
run head -n 3 mixed.hex
echo "A binary image needs ascending addresses:"
run morbel mixed.hex -IB mixed.bin
run morbel mixed.hex -F sorted.hex
run morbel sorted.hex -IB sorted.bin
run cmp sorted.bin image.bin && echo "sorted.bin and image.bin are identical"

section "tessvar: what an image holds (info)"
run tessvar info firmware.hex

section "tessvar: the image for the programmer (build)"
echo "The application at 0x08004000 in flash that ends at 0x0801FFFF: gaps as"
echo "erased flash (0xFF), a CRC-32 in its last four bytes, 32-byte S3 records."
run tessvar build -o app.s37 --offset 0x08004000 --range 0x08004000-0x0801FFFF \
  --checksum CRC-32/ISO-HDLC@0x0801FFFC --record-bytes 32 firmware.hex
run tail -n 2 app.s37
echo "A bootloader in front of it, as one Intel HEX file for the programmer:"
printf 'BOOTLOADER' > boot.bin
run tessvar build -o flash.hex --fill 0xFF --range 0x08000000-0x0801FFFF \
  boot.bin@0x08000000 app.s37
echo "Images that overlap are refused unless a rule (--overlap) is given:"
run tessvar build -o refused.hex boot.bin@0x08004000 app.s37

section "tessvar: two images compared by content (diff)"
run tessvar diff app.s37 flash.hex

section "quor: list a library"
cd quor
run quor demo.lib

section "quor: build a library by appending object files"
run quor app.lib +startup.obj +uart.obj +timer.obj
echo "An object file whose names the library holds already is refused:"
run quor app.lib +uart.obj

section "quor: update a module with a new version of its object file"
run quor app.lib -+new/uart.obj

section "quor: delete a module by one of its function names"
run quor app.lib -timer_start
run quor app.lib

cd "$here"
after=$(find . -type f -exec cksum {} + | sort)
if [ "$before" != "$after" ]; then
  echo "demo: examples/ was changed" >&2
  exit 1
fi
printf '\nDemo done; examples/ is unchanged.\n'
