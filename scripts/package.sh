#!/usr/bin/env bash
# Builds the Debian package orvel-pan_<version>_<arch>.deb from what the build produced: the VST3
# bundle (into /usr/lib/vst3), all LV2 bundles side by side (/usr/lib/lv2), orvel-pan-render
# (/usr/bin) with its manual page, and the README, copyright and changelog
# (/usr/share/doc/orvel-pan). The version, names and web site come from plugin/Identity.cmake;
# Depends is computed from the binaries by dpkg-shlibdeps. It builds nothing itself: run
# scripts/build.sh Release first.
# Usage: scripts/package.sh [BUILD_FOLDER [OUTPUT_FOLDER]]   (default build/release, both)
# Prints the path of the package on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="$PWD"
build="$(realpath -m "${1:-build/release}")"
out="$(realpath -m "${2:-$build}")"
artefacts="$build/plugin/OrvelPan_artefacts/Release"
renderer="$build/cli/orvel-pan-render"

identity()
{
    local value
    value="$(sed -n "s/^set(ORVEL_$1 \"\([^\"]*\)\").*/\1/p" plugin/Identity.cmake)"
    [ -n "$value" ] || { echo "package: ORVEL_$1 not found in plugin/Identity.cmake" >&2; exit 1; }
    printf '%s' "$value"
}
version="$(identity VERSION)"
product="$(identity PRODUCT_NAME)"
maker="$(identity MAKER_NAME)"
email="$(identity EMAIL)"
website="$(identity WEBSITE)"
arch="$(dpkg --print-architecture)"
package="orvel-pan"

# Everything the package carries must have been built.
for needed in "$artefacts/VST3/$product.vst3" "$artefacts/LV2/$product.lv2/libOrvelPanShared.so" "$renderer"; do
    if [ ! -e "$needed" ]; then
        echo "package: $needed is missing; build first with scripts/build.sh Release" >&2
        exit 1
    fi
done
lv2_bundles=("$artefacts/LV2"/*.lv2)
for bundle in "${lv2_bundles[@]}"; do
    if ! ls "$bundle"/*.so > /dev/null 2>&1 || [ ! -e "$bundle/manifest.ttl" ]; then
        echo "package: the LV2 bundle $bundle is incomplete; build again" >&2
        exit 1
    fi
done

# dpkg-shlibdeps wants the usual source layout: debian/control and the files in debian/<package>.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$work/debian/$package"
mkdir -p "$root/usr/lib/vst3" "$root/usr/lib/lv2" "$root/usr/bin" \
         "$root/usr/share/man/man1" "$root/usr/share/doc/$package" "$root/DEBIAN"

cp -R "$artefacts/VST3/$product.vst3" "$root/usr/lib/vst3/"
cp -R "${lv2_bundles[@]}" "$root/usr/lib/lv2/"
cp "$renderer" "$root/usr/bin/"

# Dates inside the package come from the last commit, so the same sources give the same package.
epoch="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2> /dev/null || date +%s)}"
export SOURCE_DATE_EPOCH="$epoch"
substitute()
{
    sed -e "s|@VERSION@|$version|g" -e "s|@MAKER@|$maker|g" -e "s|@EMAIL@|$email|g" \
        -e "s|@WEBSITE@|$website|g" -e "s|@ARCH@|$arch|g" \
        -e "s|@DATE@|$(LC_ALL=C date -u -R -d "@$epoch")|g" \
        -e "s|@DAY@|$(date -u -d "@$epoch" +%Y-%m-%d)|g" "$@"
}
substitute packaging/orvel-pan-render.1 | gzip -9n > "$root/usr/share/man/man1/orvel-pan-render.1.gz"
substitute packaging/changelog.in | gzip -9n > "$root/usr/share/doc/$package/changelog.gz"
gzip -9n < README.md > "$root/usr/share/doc/$package/README.md.gz"
cp packaging/copyright "$root/usr/share/doc/$package/copyright"

# Release binaries without symbols or build notes, as Debian ships them.
find "$root/usr" -type f | while IFS= read -r file; do
    if [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = "177ELF" ]; then
        strip --strip-unneeded --remove-section=.comment --remove-section=.note "$file"
    fi
done

find "$root" -type d -exec chmod 0755 {} +
find "$root/usr" -type f -exec chmod 0644 {} +
chmod 0755 "$root/usr/bin/"*

# Depends: the libraries the binaries are linked against, as dpkg-shlibdeps finds them, plus
# the X11 libraries JUCE opens at run time for the plug-ins' windows (not linked, so not seen).
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$package" "$package" > "$work/debian/control"
mapfile -t elves < <(find "$root/usr" -type f \( -name '*.so' -o -path '*/usr/bin/*' \))
linked="$(cd "$work" && dpkg-shlibdeps -O "${elves[@]/#/-e}" 2> "$work/shlibdeps.log" \
          | sed -n 's/^shlibs:Depends=//p')" || { cat "$work/shlibdeps.log" >&2; exit 1; }
if [ -z "$linked" ]; then
    echo "package: dpkg-shlibdeps found no dependencies" >&2
    cat "$work/shlibdeps.log" >&2
    exit 1
fi
depends="$linked, libx11-6, libxext6, libxcursor1, libxinerama1, libxrandr2, libxrender1"

installed_size="$(du -sk --apparent-size "$root/usr" | cut -f1)"
substitute packaging/control.in | sed -e "s|@DEPENDS@|$depends|" -e "s|@INSTALLED_SIZE@|$installed_size|" \
    > "$root/DEBIAN/control"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

mkdir -p "$out"
deb="$out/${package}_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" > /dev/null
echo "$deb"
