#!/bin/sh
# Line coverage of convert/, libmgr/ and platform/ reached by the committed
# corpus (or CORPUS_ROOT/<target>/): builds the targets with clang's source
# coverage in COV_BUILD (default build-fuzz-cov), runs each over its corpus
# once (-runs=0) and prints, per target and over all targets together, the
# lines reached of each folder's files linked into the target.
# `sh fuzz/coverage.sh show TARGET` prints that target's uncovered lines.
set -eu
cd "$(dirname "$0")/.."

BUILD=${COV_BUILD:-build-fuzz-cov}
CORPUS_ROOT=${CORPUS_ROOT:-fuzz/corpus}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
targets="convert_ihex_fuzz convert_srec_fuzz convert_binary_fuzz shift_fuzz reformat_fuzz
         quor_list_fuzz quor_append_fuzz quor_delete_fuzz"
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

flags="-g -O1 -fsanitize=fuzzer-no-link,address,undefined -fprofile-instr-generate -fcoverage-mapping"
cmake -S . -B "$BUILD" -DCMAKE_CXX_COMPILER="${FUZZ_CXX:-clang++}" -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS=-fprofile-instr-generate \
  -DWITH_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$BUILD" -j "$JOBS" --target $targets >/dev/null

profile() {  # target -> $BUILD/<target>.profdata
  t=$1
  LLVM_PROFILE_FILE="$BUILD/$t.profraw" "$BUILD/fuzz/$t" -runs=0 "$CORPUS_ROOT/$t" >/dev/null 2>&1
  llvm-profdata merge -sparse "$BUILD/$t.profraw" -o "$BUILD/$t.profdata"
}

# "covered total" of the lines of one folder in an llvm-cov report.
lines_of() {  # report folder
  awk -v d="$2/" 'index($1, d) { split($0, f, " +"); total += f[8]; missed += f[9] }
                  END { printf "%d %d\n", total - missed, total }' "$1"
}
percent() { awk -v c="$1" -v t="$2" 'BEGIN { if (t == 0) print "-"; else printf "%.1f%%\n", 100 * c / t }'; }

if [ "${1:-}" = show ]; then
  profile "$2"
  llvm-cov show "$BUILD/fuzz/$2" -instr-profile="$BUILD/$2.profdata" -show-line-counts-or-regions \
    convert/ libmgr/ platform/ | grep -E '^ +[0-9]+\| +0\||^/'
  exit 0
fi

printf '%-16s %8s %9s %9s %9s\n' target corpus convert/ libmgr/ platform/
objects=""
for t in $targets; do
  profile "$t"
  report="$BUILD/$t.report"
  llvm-cov report "$BUILD/fuzz/$t" -instr-profile="$BUILD/$t.profdata" convert/ libmgr/ platform/ >"$report"
  files=$(ls "$CORPUS_ROOT/$t" | wc -l)
  size=$(cat "$CORPUS_ROOT/$t"/* | wc -c)
  row="$(printf '%-16s %4s/%4sK' "${t%_fuzz}" "$files" "$(( (size + 1023) / 1024 ))")"
  for d in convert libmgr platform; do
    set -- $(lines_of "$report" "$d")
    row="$row $(printf '%9s' "$(percent "$1" "$2")")"
  done
  echo "$row"
  objects="$objects -object $BUILD/fuzz/$t"
done

# All targets together: the profiles merged, each file counted once (the
# targets inline the tools' code differently; merge warns of it, harmlessly).
# shellcheck disable=SC2086
llvm-profdata merge -sparse "$BUILD"/*_fuzz.profdata -o "$BUILD/all.profdata" 2>/dev/null
first=$(echo $targets | cut -d' ' -f1)
# shellcheck disable=SC2086
llvm-cov report "$BUILD/fuzz/$first" $objects -instr-profile="$BUILD/all.profdata" \
  convert/ libmgr/ platform/ >"$BUILD/all.report" 2>/dev/null
for d in convert libmgr platform; do
  set -- $(lines_of "$BUILD/all.report" "$d")
  echo "all targets, $d/: $1 of $2 lines ($(percent "$1" "$2"))"
done
