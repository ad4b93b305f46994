#!/usr/bin/env bash
# Builds the fuzzers with Debian's clang (libFuzzer, AddressSanitizer, UBSan) into build-fuzz and
# runs each for the given number of seconds (default 60):
#   state  the state restore (seeds in fuzz/corpus, dictionary fuzz/state.dict)
#   input  the renderer's input reading: format by content, the WAV, AIFF and FLAC readers, the
#          frames present, the block reads (seeds written by orvel_fuzz_input_seeds into
#          build-fuzz/input-seeds, plus fuzz/corpus-input)
# New inputs go to build-fuzz/corpus-<name>, a failing input to build-fuzz/<name>-crash-*.
# Usage: scripts/fuzz.sh [seconds] [state|input|all] [more libFuzzer options]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
which="${2:-all}"
shift 2 || shift $# || true
dir="${ORVEL_FUZZ_BUILD:-build-fuzz}"
jobs="${ORVEL_FUZZ_JOBS:-2}"

case "$which" in
    state) targets=(state) ;;
    input) targets=(input) ;;
    all) targets=(state input) ;;
    *) echo "fuzz.sh: unknown fuzzer '$which' (state, input or all)" >&2; exit 2 ;;
esac

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DORVEL_FUZZ=ON > /dev/null

for target in "${targets[@]}"; do
    mkdir -p "$dir/corpus-$target" fuzz/corpus-input
    case "$target" in
        state)
            cmake --build "$dir" --target orvel_fuzz_state --parallel "$jobs"
            "$dir/fuzz/orvel_fuzz_state" -max_total_time="$seconds" -dict=fuzz/state.dict \
                -artifact_prefix="$dir/state-" "$@" "$dir/corpus-state" fuzz/corpus
            ;;
        input)
            cmake --build "$dir" --target orvel_fuzz_input orvel_fuzz_input_seeds --parallel "$jobs"
            "$dir/fuzz/orvel_fuzz_input_seeds" "$dir/input-seeds"
            "$dir/fuzz/orvel_fuzz_input" -max_total_time="$seconds" -dict=fuzz/input.dict -max_len=16384 \
                -rss_limit_mb=2048 -artifact_prefix="$dir/input-" "$@" "$dir/corpus-input" "$dir/input-seeds" \
                fuzz/corpus-input
            ;;
    esac
done
