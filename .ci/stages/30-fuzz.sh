#!/usr/bin/env bash
# Every fuzz target for about a minute (FUZZ_SECONDS), built with clang,
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer. Fails when a
# target finds a crash, a sanitizer report or a broken property.
set -euo pipefail
cd "$(dirname "$0")/../.."

# clang and the runtime that holds libFuzzer and the sanitizers.
. .ci/install.sh
ci_install clang libclang-rt-dev

FUZZ_SECONDS=${FUZZ_SECONDS:-60} sh fuzz/run.sh
