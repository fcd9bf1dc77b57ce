#!/bin/sh
# Speed and memory of morbel against GNU objcopy and SRecord's srec_cat, and
# of tessvar's merge (a bootloader and an application, filled to a range,
# with a CRC-32) against srec_cat doing the same job.
#
# Makes its inputs (deterministic), times every job with morbel, each peer
# and its floor (cp of the larger of input and output; for the small file,
# true: starting a program that does nothing) in interleaved rounds, checks
# every output as an address->byte map and prints one table. It asserts no
# time: exit status 0 unless the harness itself cannot run.
#
# Environment (all optional):
#   BUILD       CMake build folder holding morbel, tessvar and the bench
#               programs (default: build); configured (Release) and built
#               when needed
#   MORBEL      a morbel binary to use instead (morbel is not built then)
#   TESSVAR     a tessvar binary to use instead (tessvar is not built then)
#   BENCH_MB    size of the random image in MiB (default 64; 1024 for the
#               memory run)
#   BENCH_RUNS  timed rounds (default 5, or 1 from 512 MiB up); a peer more
#               than twice as slow as the other in round 1 is timed once
#   BENCH_DIR   where inputs and outputs go (default bench/out)
#   BENCH_JOBS  jobs to run (default: BI IB IS SI BS SB shift F sparse small
#               merge)
#   BENCH_TOOLS tools to run (default: morbel objcopy srec_cat tessvar); each
#               job runs the tools that can do it
#   BENCH_MERGE_SIZES  application sizes in MiB of tessvar's memory table
#               (default: 1 16 64; "1 16 256 1024" shows it up to 1 GiB)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
BUILD=${BUILD:-build}
case $BUILD in /*) build=$BUILD ;; *) build=$root/$BUILD ;; esac
mb=${BENCH_MB:-64}
if [ "$mb" -ge 512 ]; then runs=${BENCH_RUNS:-1}; else runs=${BENCH_RUNS:-5}; fi
dir=${BENCH_DIR:-$here/out}
jobs=${BENCH_JOBS:-"BI IB IS SI BS SB shift F sparse small merge"}
# Runs of every tool a round on the small file: a run takes about a
# millisecond, so it takes many for a steady median.
small_reps=40
tools=${BENCH_TOOLS:-"morbel objcopy srec_cat tessvar"}
merge_sizes=${BENCH_MERGE_SIZES:-"1 16 64"}

started=$(date -u '+%Y-%m-%d %H:%M UTC')
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
log=$dir/stderr.log
: >"$log"
note() { printf '%s\n' "bench: $*" >&2; }

# --- the bench programs, morbel and tessvar -----------------------------------
build_type=
targets="bench_gen bench_time bench_check bench_report"
[ -n "${MORBEL:-}" ] || targets="$targets morbel"
[ -n "${TESSVAR:-}" ] || targets="$targets tessvar"
# shellcheck disable=SC2086  # one word a target
{
  make -C "$root" --no-print-directory BUILD="$build" configure &&
    cmake --build "$build" --target $targets -j 2
} >"$dir/build.log" 2>&1 || { note "the bench programs did not build (see $dir/build.log)"; exit 1; }
if [ -n "${MORBEL:-}" ]; then
  morbel=$MORBEL
else
  morbel=$build/morbel
  build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
  [ "$build_type" = Release ] || note "warning: $build is a '$build_type' build, not Release"
fi
tessvar=${TESSVAR:-$build/tessvar}
bin=$build/bench
case $morbel in */*) ;; *) morbel=$(command -v "$morbel" || echo "$morbel") ;; esac
case $tessvar in */*) ;; *) tessvar=$(command -v "$tessvar" || echo "$tessvar") ;; esac

# --- the peers, installed from Debian's packages when absent -----------------
. "$root/.ci/install.sh"
need() {  # command package
  command -v "$1" >/dev/null 2>&1 || ci_install "$2" 2>>"$log" || true
  command -v "$1" >/dev/null 2>&1
}
have=
for t in $tools; do
  case $t in
    morbel) [ -x "$morbel" ] && have="$have $t" || note "no morbel at $morbel" ;;
    tessvar) [ -x "$tessvar" ] && have="$have $t" || note "no tessvar at $tessvar" ;;
    objcopy) need objcopy binutils && have="$have $t" || note "objcopy unavailable" ;;
    srec_cat) need srec_cat srecord && have="$have $t" || note "srec_cat unavailable" ;;
    *) note "unknown tool $t" ;;
  esac
done
tools=$have

# --- inputs ----------------------------------------------------------------
in=$dir/in-$mb
stamp=$(cat "$here/bench_gen.cc" "$here/bench_image.h" | cksum)
if [ ! -f "$in/stamp" ] || [ "$(cat "$in/stamp")" != "$stamp" ]; then
  note "generating ${mb} MiB inputs in $in"
  rm -rf "$in"
  mkdir -p "$in"
  "$bin/bench_gen" "$in" "$mb"
  sync "$in"/* 2>/dev/null || sync
  printf '%s\n' "$stamp" >"$in/stamp"
fi
size=$((mb * 1048576))

# --- jobs ------------------------------------------------------------------
# job_info JOB sets: src (input), fmt (output form), expect, flags (check).
job_info() {
  flags=
  case $1 in
    BI) src=image.bin fmt=ihex expect=image:$size ;;
    IB) src=image.hex fmt=bin expect=image:$size ;;
    IS) src=image.hex fmt=srec expect=image:$size ;;
    SI) src=image.s37 fmt=ihex expect=image:$size ;;
    BS) src=image.bin fmt=srec expect=image:$size ;;
    SB) src=image.s37 fmt=bin expect=image:$size ;;
    shift) src=image.hex fmt=ihex expect=image:$size+1000 ;;
    F) src=shuffled.hex fmt=ihex expect=image:$size flags=--ascending ;;
    sparse) src=sparse.hex fmt=bin expect=sparse ;;
    small) src=small.hex fmt=srec expect=image:30720 ;;
    merge) src=app.hex fmt=ihex expect=merge:$size ;;
    *) note "unknown job $1"; return 1 ;;
  esac
  src=$in/$src
}

# can_do JOB TOOL: whether the tool does the job. The merge job is tessvar's
# and srec_cat's (objcopy cannot merge or store a CRC; morbel takes one
# input); tessvar runs the merge job only.
can_do() {
  case $1:$2 in
    merge:srec_cat | merge:tessvar | merge:cp) return 0 ;;
    merge:* | *:tessvar) return 1 ;;
  esac
  return 0
}

# The merge job's range and CRC slot, from the application's size.
merge_last=$(printf '%X' $((2 * size - 1)))
merge_crc=$(printf '%X' $((2 * size - 4)))

# timed JOB TOOL IN OUT [TIMES]: runs the tool's command for the job (TIMES
# times, OUT removed untimed before each); prints "WALL_SECONDS MAXRSS_KIB
# EXIT_STATUS" a run.
timed() {
  i=$3 o=$4 times=${5:-1}
  case $1:$2 in
    BI:morbel) set -- "$morbel" "$i" -BI "$o" ;;
    BI:objcopy) set -- objcopy -I binary -O ihex "$i" "$o" ;;
    BI:srec_cat) set -- srec_cat "$i" -binary -o "$o" -intel -obs=16 -crlf ;;
    IB:morbel | sparse:morbel) set -- "$morbel" "$i" -IB "$o" ;;
    IB:objcopy | sparse:objcopy) set -- objcopy -I ihex -O binary --gap-fill 0xFF "$i" "$o" ;;
    IB:srec_cat | sparse:srec_cat)
      set -- srec_cat "$i" -intel -fill 0xFF -over '(' "$i" -intel ')' -o "$o" -binary ;;
    IS:morbel | small:morbel) set -- "$morbel" "$i" -IS "$o" ;;
    IS:objcopy | small:objcopy) set -- objcopy -I ihex -O srec --srec-len 16 "$i" "$o" ;;
    IS:srec_cat | small:srec_cat) set -- srec_cat "$i" -intel -o "$o" -motorola -obs=16 -crlf ;;
    SI:morbel) set -- "$morbel" "$i" -SI "$o" ;;
    SI:objcopy) set -- objcopy -I srec -O ihex "$i" "$o" ;;
    SI:srec_cat) set -- srec_cat "$i" -motorola -o "$o" -intel -obs=16 -crlf ;;
    BS:morbel) set -- "$morbel" "$i" -BS "$o" ;;
    BS:objcopy) set -- objcopy -I binary -O srec --srec-len 16 "$i" "$o" ;;
    BS:srec_cat) set -- srec_cat "$i" -binary -o "$o" -motorola -obs=16 -crlf ;;
    SB:morbel) set -- "$morbel" "$i" -SB "$o" ;;
    SB:objcopy) set -- objcopy -I srec -O binary --gap-fill 0xFF "$i" "$o" ;;
    SB:srec_cat)
      set -- srec_cat "$i" -motorola -fill 0xFF -over '(' "$i" -motorola ')' -o "$o" -binary ;;
    shift:morbel) set -- "$morbel" "$i" +1000 "$o" ;;
    shift:objcopy) set -- objcopy -I ihex -O ihex --change-addresses 0x1000 "$i" "$o" ;;
    shift:srec_cat) set -- srec_cat "$i" -intel -offset 0x1000 -o "$o" -intel -obs=16 -crlf ;;
    F:morbel) set -- "$morbel" "$i" -F "$o" ;;
    F:objcopy) set -- objcopy -I ihex -O ihex "$i" "$o" ;;
    F:srec_cat) set -- srec_cat "$i" -intel -o "$o" -intel -obs=16 -crlf ;;
    merge:tessvar)
      set -- "$tessvar" build -o "$o" --range "0-$merge_last" --max-size 4G \
        --checksum "CRC-32/ISO-HDLC@$merge_crc" "$in/boot.hex" "$i" ;;
    merge:srec_cat)
      set -- srec_cat '(' "$in/boot.hex" -intel "$i" -intel ')' -fill 0xFF 0 "0x$merge_crc" \
        -crc32-l-e "0x$merge_crc" -o "$o" -intel -obs=16 -crlf ;;
    *:cp) set -- cp "$i" "$o" ;;
    small:true) set -- true ;;
    *) note "no command for $1 with $2"; return 1 ;;
  esac
  printf '%s\n' "== $*" >>"$log"
  BENCH_REMOVE=$o "$bin/bench_time" "$log" --times "$times" -- "$@"
}

# record JOB TOOL IN OUT TIMES: times the runs and adds them to the results.
record() {
  timed "$@" | while read -r wall rss rc; do
    printf 'R\t%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$wall" "$rss" "$rc"
  done >>"$results"
  # A command that could not run at all leaves a failed run behind.
  grep -q "^R	$1	$2	" "$results" || printf 'R\t%s\t%s\t0\t0\t127\n' "$1" "$2" >>"$results"
}

fsize() { wc -c <"$1" | tr -d ' '; }

# slow_peer JOB TOOL: true for a peer whose first run took more than twice
# as long as another peer's (it cannot be the fastest peer); such a peer is
# timed once, which keeps a run short (srec_cat takes most of the time).
# The merge job has one peer, srec_cat, by far the slowest run of all: it is
# timed once too.
slow_peer() {
  case $2 in morbel | tessvar) return 1 ;; esac
  [ "$1" != merge ] || return 0
  awk -F '\t' -v job="$1" -v tool="$2" '
    $1 == "R" && $2 == job && $3 != "morbel" && $3 != "cp" && !($3 in t) { t[$3] = $4 }
    END {
      if (!(tool in t)) exit 1
      for (p in t) if (p != tool && t[tool] > 2 * t[p]) exit 0
      exit 1
    }' "$results"
}

results=$dir/results.tsv
# The small file's outputs go to a memory file system where there is one:
# creating a file on a disk's file system now and then waits for its journal,
# which would time the disk, not the start-up this job is about.
small_dir=$dir
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  small_dir=$(mktemp -d /dev/shm/morbel-bench.XXXXXX)
  trap 'rm -rf "$small_dir"' EXIT
fi
: >"$results"
# Per job: least speed-up over the best peer and most time over the floor
# (default 15 and 1.5; sparse has few bytes to convert, F makes two passes).
printf 'T\tsparse\t1\t1.5\nT\tF\t15\t2\nT\tsmall\t1\t1.3\nT\tmerge\t10\t3\n' >>"$results"
rm -f "$dir"/floor.* "$dir"/out.*

round=1
while [ "$round" -le "$runs" ]; do
  for job in $jobs; do
    job_info "$job" || continue
    note "round $round/$runs: $job"
    for tool in $tools; do
      can_do "$job" "$tool" || continue
      if [ "$round" -gt 1 ] && slow_peer "$job" "$tool"; then continue; fi
      out=$dir/out.$job.$tool.$fmt
      [ "$job" != small ] || out=$small_dir/out.$tool.$fmt
      rm -f "$out"
      record "$job" "$tool" "$src" "$out" 1
      if [ "$round" = 1 ]; then
        if [ -f "$out" ]; then
          bytes=$(fsize "$out")
          check=$("$bin/bench_check" "$expect" "$fmt" "$out" $flags 2>&1 || true)
        else
          bytes=0 check="BAD: no output file"
        fi
        printf 'B\t%s\t%s\t%s\n' "$job" "$tool" "$bytes" >>"$results"
        printf 'C\t%s\t%s\t%s\n' "$job" "$tool" "$check" >>"$results"
        case $check in ok) ;; *) note "$job $tool: $check" ;; esac
        # The I/O floor copies the larger of the input and the output.
        floor=$dir/floor.$job
        if [ -f "$out" ] && [ "$bytes" -gt "$(fsize "$src")" ] &&
          { [ ! -f "$floor" ] || [ "$bytes" -gt "$(fsize "$floor")" ]; }; then
          mv "$out" "$floor"
        fi
      fi
      rm -f "$out"
      # Our tools are short and noisy too: three runs a round, like cp, so
      # that their median and cp's are taken over as many samples.
      if { [ "$tool" = morbel ] || [ "$tool" = tessvar ]; } && [ "$job" != small ]; then
        record "$job" "$tool" "$src" "$out" 2
        rm -f "$out"
      fi
    done
    floor=$dir/floor.$job
    # Written back first, as the inputs are: a copy of a freshly written file
    # (pages still dirty) measured about half again as slow.
    if [ "$round" = 1 ] && [ -f "$floor" ]; then sync "$floor" 2>/dev/null || sync; fi
    [ -f "$floor" ] || floor=$src
    if [ "$job" = small ]; then
      # A small run is mostly start-up: its floor is starting a program.
      # One run of each in turn, so that a busy moment of a shared machine
      # falls on all of them alike.
      rep=1
      while [ "$rep" -le "$small_reps" ]; do
        for tool in $tools true; do
          can_do "$job" "$tool" || continue
          if [ "$round" -gt 1 ] && slow_peer "$job" "$tool"; then continue; fi
          [ "$rep" -gt 1 ] || [ "$tool" = true ] || continue
          record "$job" "$tool" "$src" "$small_dir/out.$tool.$fmt" 1
        done
        rep=$((rep + 1))
      done
      rm -f "$small_dir"/out.*
      [ "$round" != 1 ] || printf 'B\t%s\ttrue\t0\n' "$job" >>"$results"
      continue
    fi
    # cp is short and noisy: three copies a round, all in the median.
    record "$job" cp "$floor" "$dir/out.cp" 3
    rm -f "$dir/out.cp"
    if [ "$round" = 1 ]; then
      printf 'B\t%s\tcp\t%s\n' "$job" "$(fsize "$floor")" >>"$results"
    fi
  done
  round=$((round + 1))
done
rm -f "$dir"/floor.*

version() { "$@" 2>&1 | head -n 1; }
echo "morbel benchmark: ${mb} MiB image, $runs round(s), $(nproc 2>/dev/null || echo '?') cores, started $started"
echo "morbel:   $morbel${build_type:+ ($build_type)}, commit $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo '?')"
case " $tools " in *" tessvar "*) echo "tessvar:  $tessvar" ;; esac
case " $tools " in *" objcopy "*) echo "objcopy:  $(version objcopy --version)" ;; esac
case " $tools " in *" srec_cat "*) echo "srec_cat: $(version srec_cat -version)" ;; esac
echo
"$bin/bench_report" "$results"

# --- tessvar's merge at a few sizes: its memory is flat ---------------------
# One run each of the merge job (the same command as above) for applications
# of BENCH_MERGE_SIZES MiB, their inputs made once in BENCH_DIR/merge-N (those
# of the main image reused); the peak resident set should not grow with the
# size. The output is not kept: a 1 GiB application makes about 5.9 GB.
# (--max-size 4G: a range over 256 MiB is refused unless allowed.)
case " $tools " in *" tessvar "*) sweep=$merge_sizes ;; *) sweep= ;; esac
if [ -n "$sweep" ]; then
  echo
  echo "tessvar merge by application size (boot 32 KiB + app, filled to twice the app, CRC-32):"
  printf '%-9s %10s %10s %10s %6s\n' "app MiB" "out MB" "seconds" "peak MiB" status
  for n in $sweep; do
    mdir=$dir/merge-$n
    [ "$n" != "$mb" ] || mdir=$in
    if [ "$mdir" != "$in" ] && { [ ! -f "$mdir/stamp" ] || [ "$(cat "$mdir/stamp")" != "$stamp" ]; }; then
      note "generating the ${n} MiB merge inputs in $mdir"
      rm -rf "$mdir"
      mkdir -p "$mdir"
      "$bin/bench_gen" "$mdir" "$n" merge || { note "no inputs for $n MiB"; continue; }
      printf '%s\n' "$stamp" >"$mdir/stamp"
    fi
    bytes=$((n * 1048576))
    out=$dir/out.merge-$n.hex
    figures=$(BENCH_REMOVE=$out "$bin/bench_time" "$log" --times 1 -- "$tessvar" build -o "$out" \
      --range "0-$(printf '%X' $((2 * bytes - 1)))" --max-size 4G \
      --checksum "CRC-32/ISO-HDLC@$(printf '%X' $((2 * bytes - 4)))" "$mdir/boot.hex" "$mdir/app.hex")
    outsize=$(fsize "$out" 2>/dev/null || echo 0)
    rm -f "$out"
    echo "$figures" | awk -v n="$n" -v b="$outsize" \
      '{ printf "%-9s %10.1f %10.3f %10.1f %6s\n", n, b / 1e6, $1, $2 / 1024, $3 }'
  done
fi

# --- the browser build in headless Chromium, beside the native program -----
# -IS of a WEB_MB (default 32) MiB image through tessvar.morbel, with the
# image in the page's memory, as a chosen file read for the first time and
# as a chosen file after its map (the page's own path), and
# the memory map of the main image as a chosen file (bench/web_bench.js);
# the native morbel on the same image. Needs the browser build (make web),
# Chromium and tests/web's puppeteer-core (npm ci there).
web=${WEB_BUILD:-build-web}
case $web in /*) ;; *) web=$root/$web ;; esac
chromium=${CHROMIUM:-/usr/bin/chromium}
if [ -f "$web/tessvar.html" ] && [ -x "$morbel" ] && [ -x "$chromium" ] &&
  command -v node >/dev/null 2>&1 && [ -d "$root/tests/web/node_modules/puppeteer-core" ]; then
  web_mb=${WEB_MB:-32}
  web_in=$dir/in-$web_mb
  if [ "$web_mb" != "$mb" ] && { [ ! -f "$web_in/stamp" ] || [ "$(cat "$web_in/stamp")" != "$stamp" ]; }; then
    rm -rf "$web_in"
    mkdir -p "$web_in"
    "$bin/bench_gen" "$web_in" "$web_mb"
    printf '%s\n' "$stamp" >"$web_in/stamp"
  fi
  wdir=$(mktemp -d "$dir/web.XXXXXX")
  ln -f "$web_in/image.hex" "$wdir/in" 2>/dev/null || cp "$web_in/image.hex" "$wdir/in"
  native=$(cd "$wdir" && BENCH_REMOVE=out "$bin/bench_time" "$log" --times 3 -- "$morbel" in -IS out |
    awk '{ print $1 }' | sort -n | sed -n 2p)
  if CHROMIUM=$chromium node "$here/web_bench.js" "$web/tessvar.html" "$wdir/in" "$in/image.hex" 3 \
    >"$wdir/times" 2>>"$log"; then
    echo
    echo "browser build in headless Chromium ($web/tessvar.html, $(sed -n 's/^loops //p' "$wdir/times") loops), median seconds:"
    printf '%-34s %10s %10s %8s\n' job native browser ratio
    awk -v native="$native" -v mb="$web_mb" -v map_mb="$mb" '
      function row(name, t, n) { printf "%-34s %10.3f %10.3f %8s\n", name, n, t, (n > 0 ? sprintf("%.1f", t / n) : "") }
      $1 == "memory" { row("-IS " mb " MiB, bytes in the page", $2, native) }
      $1 == "first" { row("-IS " mb " MiB, a file read first", $2, native) }
      $1 == "file" { row("-IS " mb " MiB, a chosen file, mapped", $2, native) }
      $1 == "map" { printf "%-34s %10s %10.3f\n", "memory map " map_mb " MiB, a chosen file", "", $2 }
    ' "$wdir/times"
  else
    note "the browser build did not run in Chromium (see $log)"
  fi
  rm -rf "$wdir"
fi
exit 0
