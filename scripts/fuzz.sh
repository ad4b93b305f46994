#!/usr/bin/env bash
# Builds the state fuzzer with Debian's clang (libFuzzer, AddressSanitizer, UBSan) into
# build-fuzz and runs it for the given number of seconds (default 60), starting from the seed
# corpus in fuzz/corpus. New inputs go to build-fuzz/corpus, a failing input to build-fuzz/.
# Usage: scripts/fuzz.sh [seconds] [more libFuzzer options]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
dir="${ORVEL_FUZZ_BUILD:-build-fuzz}"

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DORVEL_FUZZ=ON > /dev/null
cmake --build "$dir" --target orvel_fuzz_state --parallel "$(nproc)"

mkdir -p "$dir/corpus"
"$dir/fuzz/orvel_fuzz_state" -max_total_time="$seconds" -dict=fuzz/state.dict -artifact_prefix="$dir/" \
    "$@" "$dir/corpus" fuzz/corpus
