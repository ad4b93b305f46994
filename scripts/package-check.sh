#!/usr/bin/env bash
# Builds the Debian package from an existing build (nothing is compiled) and checks it without
# installing it: its file list (dpkg-deb -c) against what the build produced, its control fields,
# the packaged LV2 bundles and renderer unpacked into a scratch folder, and lintian (no errors,
# no warnings).
# Usage: scripts/package-check.sh [BUILD_FOLDER]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath -m "${1:-build/release}")"
artefacts="$build/plugin/OrvelPan_artefacts/Release"
identity() { sed -n "s/^set(ORVEL_$1 \"\([^\"]*\)\").*/\1/p" plugin/Identity.cmake; }
version="$(identity VERSION)"
product="$(identity PRODUCT_NAME)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
deb="$(scripts/package.sh "$build" "$work" | tail -n 1)"
echo "package: $deb"
[ "$(basename "$deb")" = "orvel-pan_${version}_$(dpkg --print-architecture).deb" ] \
    || { echo "unexpected package name $(basename "$deb")" >&2; exit 1; }

failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# The file list: "mode owner/group size date time ./path".
dpkg-deb -c "$deb" > "$work/listing"
sed -n 's|^\([^ ]*\) \([^ ]*\) .* \./\(.*\)$|\1 \2 \3|p' "$work/listing" > "$work/entries"
paths() { cut -d' ' -f3- "$work/entries"; }

expected=(
    "usr/bin/orvel-pan-render"
    "usr/share/man/man1/orvel-pan-render.1.gz"
    "usr/share/doc/orvel-pan/copyright"
    "usr/share/doc/orvel-pan/changelog.gz"
    "usr/share/doc/orvel-pan/README.md.gz"
)
# Every file of every bundle the build produced, at its system place.
while IFS= read -r file; do
    expected+=("usr/lib/vst3/${file#"$artefacts/VST3/"}")
done < <(find "$artefacts/VST3" -type f)
while IFS= read -r file; do
    expected+=("usr/lib/lv2/${file#"$artefacts/LV2/"}")
done < <(find "$artefacts/LV2" -type f)
for path in "${expected[@]}"; do
    paths | grep -qxF "$path" || fail "missing from the package: /$path"
done
echo "contents: ${#expected[@]} expected files checked"

# Nothing outside the package's own places, everything owned by root, the renderer executable.
allowed='^(usr/|usr/bin/|usr/bin/orvel-pan-render|usr/lib/|usr/lib/vst3/.*|usr/lib/lv2/.*|usr/share/|usr/share/man/|usr/share/man/man1/|usr/share/man/man1/orvel-pan-render\.1\.gz|usr/share/doc/|usr/share/doc/orvel-pan/.*)?$'
while IFS= read -r path; do
    [[ "$path" =~ $allowed ]] || fail "file outside the package's places: /$path"
done < <(paths)
if grep -v '^[^ ]* root/root ' "$work/entries" > "$work/not-root"; then
    fail "entries not owned by root: $(cat "$work/not-root")"
fi
grep -q '^-rwxr-xr-x root/root usr/bin/orvel-pan-render$' "$work/entries" || fail "the renderer is not executable"
# The LV2 bundles lie side by side: the layouts' bundles load the main bundle's library.
while IFS= read -r path; do
    [[ "$path" =~ ^usr/lib/lv2/[^/]+\.lv2/$ ]] || fail "LV2 bundle not directly in /usr/lib/lv2: /$path"
done < <(paths | grep '\.lv2/$')
paths | grep -qxF "usr/lib/lv2/$product.lv2/libOrvelPanShared.so" || fail "the main LV2 bundle lacks the shared library"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = "orvel-pan" ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version), plugin/Identity.cmake says $version"
field Depends | grep -q 'libc6 (>= ' || fail "Depends lacks the versioned libc6 dpkg-shlibdeps computes: $(field Depends)"
field Depends | grep -q 'libstdc++6' || fail "Depends lacks libstdc++6: $(field Depends)"
[ "$(field Description | wc -l)" -ge 4 ] || fail "the description has no long part"
echo "control: $(field Package) $(field Version) $(field Architecture), Depends: $(field Depends)"

# Unpacked (not installed): the LV2 bundles describe all the plug-ins, the renderer runs, the
# manual page is the finished one.
dpkg-deb -x "$deb" "$work/root"
uris="$(LV2_PATH="$work/root/usr/lib/lv2" HOME="$work" lv2ls)"
uri="$(identity LV2_URI)"
for suffix in "" /mono /quad /5.1 /7.1; do
    grep -qxF "$uri$suffix" <<< "$uris" || fail "lv2ls does not list $uri$suffix from the package"
done
echo "lv2ls lists: $(tr '\n' ' ' <<< "$uris")"
"$work/root/usr/bin/orvel-pan-render" --quiet --demo "$work/demo.wav" || fail "the packaged renderer failed on --demo"
[ -s "$work/demo.wav" ] || fail "the packaged renderer wrote no demo file"
zcat "$work/root/usr/share/man/man1/orvel-pan-render.1.gz" > "$work/page.1"
! grep -q '@[A-Z_]*@' "$work/page.1" || fail "the manual page has an unfilled placeholder"
grep -q "^\.TH .*\"$product $version\"" "$work/page.1" || fail "the manual page does not name version $version"

# lintian: neither errors nor warnings (informational tags are listed in the README).
if lintian --allow-root --display-info --fail-on error,warning "$deb" > "$work/lintian" 2>&1; then
    echo "lintian: no errors or warnings ($(grep -c '^I: ' "$work/lintian" || true) informational tags)"
else
    cat "$work/lintian" >&2
    fail "lintian reports errors or warnings"
fi

exit "$failed"
