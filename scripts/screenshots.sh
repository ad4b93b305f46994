#!/usr/bin/env bash
# Renders the plug-in's window (the real editor of a real processor, headless) into PNGs for the
# README: polar view and grid view, a 5.1 track at width 100 %, 0.8 m away, every meter lit, the
# options and about panels open over it, and the Orvel Scene with three instances.
# Usage: scripts/screenshots.sh [OUTPUT_FOLDER]   (default docs/images)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/images}"
dir=build/release
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$dir" --target orvel_screenshots --parallel 2 > /dev/null
tool="$dir/tools/screenshots/orvel_screenshots"
# JUCE's GUI classes want an X display even when nothing is shown on it.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
    xvfb-run -a "$tool" "$out"
else
    "$tool" "$out"
fi
scripts/scene-picture.sh
# The pictures go into the repository: quantised to a palette (no visible loss at this size) they
# take half the room.
pngquant --quality 85-98 --speed 1 --force --ext .png "$out"/*.png docs/images/scene.png
