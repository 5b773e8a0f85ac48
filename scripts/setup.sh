#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing ZYR need, then the embedded
# typefaces (scripts/fetch-fonts.sh). Safe to run again: it installs only what is missing. As root
# it calls apt-get itself; otherwise it uses sudo.
set -euo pipefail

packages=(
    # toolchain
    build-essential cmake ninja-build ccache pkg-config patch git
    # JUCE and what its modules link on Linux
    juce-modules-source libasound2-dev libfreetype-dev libx11-dev libxext-dev libxrender-dev
    libxcursor-dev libxinerama-dev libxrandr-dev libpng-dev libjpeg-dev zlib1g-dev
    # the conforming XML parser that reads every XML text from outside
    libexpat1-dev
    # tests and benchmarks
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    # the stress script reads the test list that ctest gives as JSON
    jq
    # coverage-guided fuzz targets (libFuzzer comes with clang's runtime)
    clang libclang-rt-14-dev
    # a decimal-comma locale, for the tests of number reading under a host's locale
    locales
    # headless runs, screenshots and LV2 metadata checks
    xvfb xauth imagemagick xdotool python3 lv2-dev lilv-utils sordi
    # screenshots with audio playing: a dummy JACK server, ALSA routed to it, a third-party LV2 host
    jackd2 libasound2-plugins jalv
)

# npm fetches the embedded typefaces; any npm will do, Debian's when there is none.
command -v npm > /dev/null || packages+=(npm)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

if ((${#missing[@]} > 0)); then
    if [ "$(id -u)" -eq 0 ]; then
        sudo=()
    elif command -v sudo > /dev/null; then
        sudo=(sudo)
    else
        echo "Missing packages: ${missing[*]}" >&2
        echo "Install them as root: apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi

    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests set a decimal-comma locale for the whole process, as a GTK host does.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; then
    if [ "$(id -u)" -eq 0 ]; then
        localedef -i de_DE -f UTF-8 de_DE.UTF-8
    else
        sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
    fi
fi

"$root/scripts/fetch-fonts.sh"
