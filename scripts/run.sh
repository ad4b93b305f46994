#!/usr/bin/env bash
# Sets up, builds and installs the plug-ins for the current user, then renders the built-in
# moving demo through the engine (orvel-pan-render), with a headphone rendering beside it, and
# says where the files are.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh Release
scripts/install-plugins.sh

demo="$PWD/build/release/orvel-pan-demo.wav"
headphones="$PWD/build/release/orvel-pan-demo-headphones.wav"
build/release/cli/orvel-pan-render --demo-moving --width 100 --gain -3 --binaural "$headphones" "$demo"
echo "demo: $demo (4-channel ambiX B-format WAV, the 5.1 test signal circling the listener)"
echo "headphones: $headphones (the same, decoded for headphones)"
