#!/bin/sh
# Builds the fuzz targets with clang (folder build-fuzz, or FUZZ_BUILD) and
# runs each for FUZZ_SECONDS (default 60), one after the other, from a seed
# corpus of examples/ and fuzz/corpus/. Prints the executions of each target
# and their rate; exits 1 when any target found a fault (the input is kept in
# FUZZ_BUILD/artifacts/). FUZZ_SANITIZERS (default address,undefined) picks
# the sanitizers; undefined alone runs two to three times as many inputs a
# second, for long campaigns whose corpus is then replayed under both.
set -eu
cd "$(dirname "$0")/.."

BUILD=${FUZZ_BUILD:-build-fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-60}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
CXX_FOR_FUZZ=${FUZZ_CXX:-clang++}
# The targets run on memory; one input in 32 also goes through files, which a
# memory file system keeps cheap.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

SANITIZERS=${FUZZ_SANITIZERS:-address,undefined}
flags="-g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,$SANITIZERS -fno-sanitize-recover=all"
cmake -S . -B "$BUILD" -DCMAKE_CXX_COMPILER="$CXX_FOR_FUZZ" -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_CXX_FLAGS="$flags" -DFUZZ_SANITIZERS="$SANITIZERS" -DWITH_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target \
  convert_ihex_fuzz convert_srec_fuzz convert_binary_fuzz shift_fuzz reformat_fuzz record_grammar_fuzz \
  quor_list_fuzz quor_append_fuzz quor_delete_fuzz >/dev/null

# Seeds: the committed ones of each target, and the example files that fit.
seeds() {
  target=$1
  dir="$BUILD/corpus/$target"
  mkdir -p "$dir"
  if [ -d "fuzz/corpus/$target" ]; then cp fuzz/corpus/"$target"/* "$dir"/ 2>/dev/null || true; fi
  case $target in
    convert_ihex_fuzz|shift_fuzz|reformat_fuzz|record_grammar_fuzz) cp examples/*.hex "$dir"/ ;;
  esac
  case $target in
    convert_srec_fuzz|shift_fuzz|reformat_fuzz|record_grammar_fuzz) cp examples/*.mot "$dir"/ ;;
  esac
  case $target in
    convert_binary_fuzz) head -c 600 examples/firmware.hex > "$dir/text-as-binary" ;;
    quor_list_fuzz|quor_delete_fuzz) cp examples/quor/*.lib "$dir"/ ;;
    quor_append_fuzz) for f in examples/quor/*.obj examples/quor/new/*.obj; do cp "$f" "$dir/$(basename "$(dirname "$f")")-$(basename "$f")"; done ;;
  esac
}

mkdir -p "$BUILD/artifacts"
failed=0
summary=""
for target in convert_ihex_fuzz convert_srec_fuzz convert_binary_fuzz shift_fuzz reformat_fuzz record_grammar_fuzz \
              quor_list_fuzz quor_append_fuzz quor_delete_fuzz; do
  seeds "$target"
  log="$BUILD/$target.log"
  echo "== $target (${SECONDS_EACH}s)"
  status=0
  "$BUILD/fuzz/$target" -max_total_time="$SECONDS_EACH" -max_len=4096 -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$BUILD/artifacts/$target-" \
    "$BUILD/corpus/$target" >"$log" 2>&1 || status=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  corpus=$(ls "$BUILD/corpus/$target" | wc -l)
  if [ "$status" -ne 0 ]; then
    failed=1
    tail -n 40 "$log"
    line="$target: FAILED (status $status) after ${execs:-?} executions"
  else
    line="$target: ${execs:-?} executions (${rate:-?}/s), corpus $corpus inputs"
  fi
  echo "$line"
  summary="$summary$line
"
done
echo "== fuzz summary"
printf '%s' "$summary"
exit "$failed"
