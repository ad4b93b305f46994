#!/usr/bin/env bash
# Renders the scene window's content with three instances on the scene (a fourth hidden), over a
# dark host window as a compositing desktop shows it, into docs/images/scene.png (the README's picture).
# Headless. Usage: scripts/scene-picture.sh   (build folder: $ORVEL_BUILD_DIR or build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${ORVEL_BUILD_DIR:-build/release}"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$dir" --target orvel_tests --parallel 2 > /dev/null
ORVEL_SCENE_PICTURE="$PWD/docs/images/scene.png" "$dir/tests/orvel_tests" \
    --gtest_filter='SceneTest.ThePictureShowsTheVisibleInstancesInTheirColours' --gtest_brief=1
