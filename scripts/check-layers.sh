#!/usr/bin/env bash
# Fails when a folder includes a header of a layer above it: the engine knows nothing of the
# window, the look or the pictures (it reaches them only through the hooks the plug-in
# installs), the renderer nothing of the window either, and the look nothing of the editor.
set -euo pipefail
cd "$(dirname "$0")/.."

rules=(
    "engine:editor lookandfeel resources plugin cli"
    "cli:editor lookandfeel resources plugin"
    "lookandfeel:editor plugin cli"
    "resources:engine editor lookandfeel plugin cli"
)

failed=0
for rule in "${rules[@]}"; do
    folder="${rule%%:*}"
    for forbidden in ${rule#*:}; do
        if hits=$(grep -rnE "^\s*#\s*include\s*\"(\.\./)*${forbidden}/" "$folder" --include='*.h' --include='*.cpp'); then
            echo "check-layers: $folder/ must not include $forbidden/:" >&2
            echo "$hits" >&2
            failed=1
        fi
    done
done
[ "$failed" -eq 0 ] && echo "check-layers: engine, renderer, look and pictures keep to their layers"
exit "$failed"
