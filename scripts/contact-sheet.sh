#!/usr/bin/env bash
# Draws the artwork and writes one PNG with every picture of the catalogue side by side (the
# editor composed from them, the backgrounds, knob strips as sample frames, meters, icons, the
# logo card), then prints its path.
# Usage: scripts/contact-sheet.sh [OUTPUT.png]   (build folder: $ORVEL_BUILD_DIR or build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${ORVEL_BUILD_DIR:-build/release}"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$dir" --target contact-sheet > /dev/null
sheet="$dir/contact-sheet.png"
if [ $# -gt 0 ]; then
    cp "$sheet" "$1"
    sheet="$1"
fi
echo "$sheet"
