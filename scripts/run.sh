#!/usr/bin/env bash
# Builds the release plug-in, installs the VST3 into ~/.vst3 and the LV2 into ~/.lv2, then starts
# the Standalone (built in build/ZYR_artefacts/Release/Standalone). Without a display it stops
# after installing.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"

"$root/scripts/setup.sh"

# A configured tree reconfigures itself when it must; configuring again would redo the resources.
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target ZYR_VST3 ZYR_LV2 ZYR_Standalone

artefacts="$build/ZYR_artefacts/Release"

install_bundle() {
    local bundle=$1 destination=$2
    local name
    name=$(basename "$bundle")
    mkdir -p "$destination"
    # Copy beside the old bundle first, so a failed copy never leaves a half-installed plug-in.
    rm -rf "$destination/.$name.new"
    cp -R "$bundle" "$destination/.$name.new"
    rm -rf "${destination:?}/$name"
    mv "$destination/.$name.new" "$destination/$name"
    echo "Installed $destination/$name"
}

install_bundle "$artefacts/VST3/ZYR.vst3" "$HOME/.vst3"
install_bundle "$artefacts/LV2/ZYR.lv2" "$HOME/.lv2"

standalone="$artefacts/Standalone/ZYR"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: the plug-in is installed; start the Standalone on a desktop with $standalone"
    exit 0
fi

exec "$standalone"
