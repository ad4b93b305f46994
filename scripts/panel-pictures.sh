#!/usr/bin/env bash
# Renders the options panel and the about panel over the editor's polar view, headless, into
# docs/options-panel.png and docs/about-panel.png (the README's pictures of the panels).
# Usage: scripts/panel-pictures.sh   (build folder: $ORVEL_BUILD_DIR or build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${ORVEL_BUILD_DIR:-build/release}"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$dir" --target orvel_tests > /dev/null
ORVEL_PANEL_PICTURES="$PWD/docs" "$dir/tests/orvel_tests" --gtest_filter='PanelPictures.*' --gtest_brief=1
