#!/usr/bin/env bash
# The whole test suite: installs what is missing, builds, runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/check-format.sh
scripts/check-layers.sh
scripts/build.sh Release
cd build/release
ctest --output-on-failure --no-tests=error --timeout 600 -j "$(nproc)"
