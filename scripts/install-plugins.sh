#!/usr/bin/env bash
# Copies the built VST3 and LV2 bundles into ~/.vst3 and ~/.lv2, or below PREFIX if given
# (PREFIX/.vst3 and PREFIX/.lv2), and says what it installed. The LV2 bundles go together: each
# layout's bundle loads the library in the main bundle, "Orvel Pan.lv2", beside it.
# Usage: scripts/install-plugins.sh [PREFIX]
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="${1:-$HOME}"
artefacts=build/release/plugin/OrvelPan_artefacts/Release
if [ -d "$artefacts/LV2" ] && [ ! -e "$artefacts/LV2/Orvel Pan.lv2/libOrvelPanShared.so" ]; then
    echo "install-plugins: the LV2 bundles are incomplete (no Orvel Pan.lv2/libOrvelPanShared.so); build again" >&2
    exit 1
fi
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
