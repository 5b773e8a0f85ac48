#!/usr/bin/env bash
# Redraws the images in resources/images with the generator program (resources/artwork) and, when a
# file name is given, also writes a preview of the assembled face there.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$root/build" --target zyr_draw_artwork
"$root/build/zyr_draw_artwork" "$root/resources/images" ${1:+"$(realpath -m "$1")"}
echo "Images in $root/resources/images"
