#!/usr/bin/env bash
# Sets up, builds and installs the plug-ins for the current user, then renders the built-in
# demo through the engine (orvel-pan-render) and says where the file is.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh Release
scripts/install-plugins.sh

demo="$PWD/build/release/orvel-pan-demo.wav"
build/release/cli/orvel-pan-render --demo --width 100 "$demo"
echo "demo: $demo (4-channel ambiX B-format WAV)"
