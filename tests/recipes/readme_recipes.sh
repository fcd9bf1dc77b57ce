#!/bin/sh
# The Arduino, STM32CubeIDE and PlatformIO recipes of README.md, taken from
# the README itself (README.ja.md must show the same) and run as their IDEs
# run them, with stand-ins for what
# only the IDE has: an objcopy that copies the example application's HEX
# file (examples/cmake-post-build/app.hex) and, for PlatformIO, an `env`
# that expands its variables and runs the action (python3; left out with a
# note where there is none). Each image is then checked: its size, and the
# checksum the recipe stores (worked out once for the example's inputs).
#
#   sh readme_recipes.sh TESSVAR SOURCE_ROOT WORK
set -eu
tessvar=$1
root=$2
work=$3
example=$root/examples/cmake-post-build

rm -rf "$work"
mkdir -p "$work/bin"
ln -s "$tessvar" "$work/bin/tessvar"
cat > "$work/bin/arm-none-eabi-objcopy" <<STAND_IN
#!/bin/sh
# objcopy -O ihex IN.elf OUT.hex, for a link that never happened
cp "$example/app.hex" "\$4"
STAND_IN
chmod +x "$work/bin/arm-none-eabi-objcopy"
PATH=$work/bin:$PATH
export PATH

fail() {
  echo "readme_recipes: $*" >&2
  exit 1
}

# The lines of the first fenced block after the line that begins with $1,
# in README.md (or the README $2).
block() {
  awk -v head="$1" '
    index($0, head) == 1 { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$root/${2:-README.md}"
}

# The Japanese README shows the same recipes, character for character.
for head in '**CMake**' '**PlatformIO**' '**Arduino**' '**STM32CubeIDE**'; do
  [ "$(block "$head")" = "$(block "$head" README.ja.md)" ] ||
    fail "README.ja.md's $head recipe differs from README.md's"
done

# expect FILE SIZE TAIL: the image of FILE, from its lowest address, is SIZE
# bytes and ends with the bytes TAIL (hexadecimal).
expect() {
  tessvar build -o "$work/check.bin" "$1" || fail "$1 cannot be read back"
  size=$(wc -c < "$work/check.bin" | tr -d ' ')
  [ "$size" = "$2" ] || fail "$1: $size bytes, not $2"
  n=$((${#3} / 2))
  tail=$(tail -c "$n" "$work/check.bin" | od -An -tx1 | tr -d ' \n')
  [ "$tail" = "$3" ] || fail "$1 ends with $tail, not $3"
  rm -f "$work/check.bin"
  echo "$1: $2 bytes, ends with $3"
}

# Arduino: the hook's pattern with the IDE's variables filled in, on an AVR
# sketch of 256 bytes at 0.
pattern=$(block '**Arduino**' | sed -n 's/^recipe\.hooks\.objcopy\.postobjcopy\.1\.pattern=//p')
[ -n "$pattern" ] || fail "no Arduino hook in README.md"
mkdir -p "$work/arduino"
tessvar build -o "$work/arduino/sketch.ino.hex" "$example/boot.bin@0"
command=$(printf '%s\n' "$pattern" |
  sed -e "s#{build.path}#$work/arduino#g" -e 's#{build.project_name}#sketch.ino#g')
(cd "$work/arduino" && sh -c "$command") || fail "the Arduino hook failed: $command"
expect "$work/arduino/sketch.ino.crc.hex" 32256 0ebc

# STM32CubeIDE: the post-build line in the build folder (Debug/), the
# bootloader in ../boot, ${ProjName} as the IDE sets it.
line=$(block '**STM32CubeIDE**')
[ -n "$line" ] || fail "no STM32CubeIDE line in README.md"
mkdir -p "$work/cube/Debug" "$work/cube/boot"
cp "$example/boot.bin" "$work/cube/boot/boot.bin"
(cd "$work/cube/Debug" && ProjName=blinky sh -c "$line") || fail "the STM32CubeIDE line failed: $line"
expect "$work/cube/Debug/blinky-flash.hex" 262144 7dbc1380

# PlatformIO: the extra script, run by an env of our own.
if command -v python3 > /dev/null 2>&1; then
  block '**PlatformIO**' > "$work/tessvar_image.py"
  mkdir -p "$work/pio/boot" "$work/pio/.pio/build/blackpill"
  cp "$example/boot.bin" "$work/pio/boot/boot.bin"
  python3 "$(dirname "$0")/platformio_env.py" "$work/tessvar_image.py" \
    "$work/pio/.pio/build/blackpill" "$work/pio" arm-none-eabi-objcopy ||
    fail "the PlatformIO script failed"
  expect "$work/pio/.pio/build/blackpill/firmware-flash.hex" 262144 7dbc1380
else
  echo "no python3: the PlatformIO script is not run"
fi
echo "README.md's recipes made the images they should"
