#!/usr/bin/env bash
# Copies the built VST3 and LV2 bundles into ~/.vst3 and ~/.lv2, or below PREFIX if given
# (PREFIX/.vst3 and PREFIX/.lv2), and says what it installed.
# Usage: scripts/install-plugins.sh [PREFIX]
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="${1:-$HOME}"
artefacts=build/release/plugin/OrvelPan_artefacts/Release
installed=0
for kind in VST3:.vst3 LV2:.lv2; do
    format="${kind%%:*}"; folder="$prefix/${kind##*:}"
    for bundle in "$artefacts/$format"/*; do
        [ -e "$bundle" ] || continue
        mkdir -p "$folder"
        rm -rf "$folder/$(basename "$bundle")"
        cp -R "$bundle" "$folder/"
        echo "installed $format: $folder/$(basename "$bundle")"
        installed=$((installed + 1))
    done
done
if [ "$installed" -eq 0 ]; then
    echo "install-plugins: nothing built yet in $artefacts; run scripts/build.sh first" >&2
    exit 1
fi
