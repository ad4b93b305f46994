#!/usr/bin/env bash
# Installs every Debian package that building and testing Orvel Pan needs. Safe to run again:
# packages already present are left alone. Needs root (or sudo) on Debian 12.
set -euo pipefail

packages=(
    build-essential cmake pkg-config git
    juce-modules-source juce-tools
    libasound2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev
    libflac-dev libvorbis-dev libogg-dev
    libmysofa-dev libmysofa1
    libgtest-dev googletest libbenchmark-dev
    fonts-roboto-unhinted fonts-dejavu-core
    lilv-utils lv2-dev jalv jackd2
    xvfb xauth openbox x11-apps x11-utils imagemagick strace pngquant
    clang libclang-rt-14-dev clang-format
    dpkg-dev lintian man-db groff-base
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: all packages present"
    exit 0
fi

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# jackd2 asks about real-time priority; answer no without a prompt.
echo "jackd2 jackd/tweak_rt_limits boolean false" | "${sudo_cmd[@]}" debconf-set-selections
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
