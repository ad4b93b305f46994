#!/usr/bin/env bash
# The package's real round trip, for a scratch machine (needs root; it installs system-wide):
# builds the package from build/release, installs it with apt, checks what a user would see
# (lv2ls without LV2_PATH lists every plug-in, a JUCE host finds, loads and runs the VST3 and
# every LV2 plug-in in the system folders, orvel-pan-render runs from the PATH, man shows its
# page), then purges it and checks that no file is left behind. The package is removed at the end even when a check fails.
# Usage: scripts/package-roundtrip.sh [BUILD_FOLDER]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath -m "${1:-build/release}")"
[ "$(id -u)" -eq 0 ] || { echo "package-roundtrip: run as root on a scratch machine" >&2; exit 1; }
identity() { sed -n "s/^set(ORVEL_$1 \"\([^\"]*\)\").*/\1/p" plugin/Identity.cmake; }
uri="$(identity LV2_URI)"
product="$(identity PRODUCT_NAME)"
export DEBIAN_FRONTEND=noninteractive

work="$(mktemp -d)"
chmod 0755 "$work"   # apt reads the package as its unprivileged user
installed=0
cleanup()
{
    if [ "$installed" -eq 1 ]; then
        apt-get purge -y -qq orvel-pan > /dev/null 2>&1 || dpkg --purge orvel-pan > /dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
failed=0
check()
{
    local what="$1"; shift
    if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failed=1; fi
}

if dpkg-query -W -f='${Status}' orvel-pan 2> /dev/null | grep -q installed; then
    echo "== orvel-pan was installed before this run: purging it first"
    apt-get purge -y -qq orvel-pan > /dev/null
fi

echo "== building the package and the plug-in finder (a JUCE host)"
deb="$(scripts/package.sh "$build" "$work" | tail -n 1)"
cmake --build "$build" --parallel 2 --target orvel_find_installed_plugins > "$work/finder-build.log" \
    || { cat "$work/finder-build.log" >&2; exit 1; }
finder="$(find "$build/packaging" -type f -name orvel_find_installed_plugins -perm -u+x | head -n 1)"
echo "$deb"

# What the places the package uses hold before it, to compare after removal.
places=(/usr/lib/vst3 /usr/lib/lv2 /usr/bin /usr/share/man/man1 /usr/share/doc /var/lib/dpkg/info)
snapshot() { { find "${places[@]}" 2> /dev/null || true; } | sort; }
snapshot > "$work/before"
# Every path the package holds, and those of them already there (shared folders such as /usr).
dpkg-deb -c "$deb" | sed -n 's|.* \./\(.*\)$|/\1|p' | sed 's|/$||' | grep -v '^$' > "$work/packaged"
while IFS= read -r path; do
    [ ! -e "$path" ] || echo "$path"
done < "$work/packaged" > "$work/there-before"

echo "== apt-get install $deb"
installed=1
apt-get install -y -qq "$deb" > "$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
dpkg-query -W -f='${Package} ${Version} ${Architecture}: ${Status}\n' orvel-pan

# A home of its own, so nothing installed per user (~/.lv2, ~/.vst3) is found instead.
home="$work/home"
mkdir -p "$home"

echo "== lv2ls (no LV2_PATH)"
(unset LV2_PATH; HOME="$home" lv2ls) | tee "$work/lv2ls"
for suffix in "" /mono /quad /5.1 /7.1; do
    check "lv2ls lists $uri$suffix" grep -qxF "$uri$suffix" "$work/lv2ls"
done
echo "== lv2info $uri (first lines)"
(unset LV2_PATH; HOME="$home" lv2info "$uri" > "$work/lv2info")
head -n 8 "$work/lv2info"

echo "== a JUCE host scans the default VST3 folders"
check "the JUCE host finds, loads and runs the VST3 in /usr/lib/vst3" \
    env HOME="$home" xvfb-run -a "$finder" VST3 /usr/lib/vst3 "$product"
echo "== a JUCE host scans the default LV2 folders"
check "the JUCE host finds, loads and runs every LV2 plug-in in /usr/lib/lv2" \
    env -u LV2_PATH HOME="$home" xvfb-run -a "$finder" LV2 /usr/lib/lv2 "$uri" "$uri/mono" "$uri/quad" "$uri/5.1" "$uri/7.1"

echo "== orvel-pan-render from the PATH"
check "orvel-pan-render is /usr/bin/orvel-pan-render" test "$(command -v orvel-pan-render)" = /usr/bin/orvel-pan-render
(cd "$work" && orvel-pan-render --demo demo.wav) && check "the demo render wrote a file" test -s "$work/demo.wav"

echo "== man orvel-pan-render"
echo "$(man -w orvel-pan-render)"
MANPAGER=cat MANWIDTH=80 man orvel-pan-render > "$work/man.txt" 2> "$work/man.err"
head -n 14 "$work/man.txt"
check "man shows the page" bash -c "MANPAGER=cat man orvel-pan-render 2>/dev/null | grep -q '^EXIT STATUS'"

echo "== apt-get purge orvel-pan"
apt-get purge -y -qq orvel-pan > "$work/purge.log" 2>&1 || { cat "$work/purge.log"; exit 1; }
installed=0
check "dpkg no longer knows orvel-pan" bash -c "! dpkg-query -W -f='\${Status}' orvel-pan 2>/dev/null | grep -q 'ok installed\|config-files'"
leftover=0
while IFS= read -r path; do
    # Folders shared with other packages stay; everything the package alone brought must go.
    if [ -e "$path" ] && ! grep -qxF "$path" "$work/there-before"; then
        echo "left behind: $path"
        leftover=1
    fi
done < "$work/packaged"
check "no packaged file or folder is left behind" test "$leftover" -eq 0
snapshot > "$work/after"
check "the system folders are as they were before the install" diff "$work/before" "$work/after"

[ "$failed" -eq 0 ] && echo "== round trip passed" || echo "== round trip FAILED"
exit "$failed"
