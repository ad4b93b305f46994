#!/usr/bin/env bash
# Configures and builds everything (plug-ins, tests, benchmark) into build/<type>.
# Usage: scripts/build.sh [Release|Debug] [extra cmake --build args]
set -euo pipefail
cd "$(dirname "$0")/.."
type="${1:-Release}"
shift || true
dir="build/${type,,}"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" > /dev/null
cmake --build "$dir" --parallel "$(nproc)" "$@"
