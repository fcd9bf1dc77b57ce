#!/usr/bin/env bash
# Every fuzz target for about a minute (FUZZ_SECONDS), built with clang,
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer. Fails when a
# target finds a crash, a sanitizer report or a broken property.
set -euo pipefail
cd "$(dirname "$0")/../.."

# clang and the runtime that holds libFuzzer and the sanitizers.
need=()
command -v clang++ >/dev/null || need+=(clang)
if ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 &&
   ! ls /usr/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  need+=(libclang-rt-dev)
fi
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "fuzz stage needs ${need[*]} and is not root" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

FUZZ_SECONDS=${FUZZ_SECONDS:-60} sh fuzz/run.sh
