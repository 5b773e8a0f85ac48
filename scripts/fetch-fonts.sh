#!/usr/bin/env bash
# Puts the three typefaces the plug-in embeds (SIL Open Font License) into .deps/fonts, taken from
# pinned npm packages and checked against known SHA-256 sums. Does nothing when they are there.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
fonts="$root/.deps/fonts"

# our file name | package@version | file inside the package | sha256
entries=(
    "MontserratMedium.ttf|@expo-google-fonts/montserrat@0.4.2|500Medium/Montserrat_500Medium.ttf|cd161cba3a3cdcf68ad721920fcd164c87e7b7cc9e6bad510278c3fa378d91d2"
    "MontserratBold.ttf|@expo-google-fonts/montserrat@0.4.2|700Bold/Montserrat_700Bold.ttf|7fa93d7daa5c2f881a6727229c211782de6b76008fbd6346b3d7664e8fc83f43"
    "JostBlack.ttf|@expo-google-fonts/jost@0.4.2|900Black/Jost_900Black.ttf|c5af309532d111a8107b68379034994af6f12ae148fee6bdb5bbc379f9e9fbd0"
)

have() { [ -f "$1" ] && [ "$(sha256sum "$1" | cut -d' ' -f1)" = "$2" ]; }

missing=0
for entry in "${entries[@]}"; do
    IFS='|' read -r name _ _ sum <<< "$entry"
    have "$fonts/$name" "$sum" || missing=1
done
[ "$missing" = 0 ] && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$fonts"

for entry in "${entries[@]}"; do
    IFS='|' read -r name package inside sum <<< "$entry"
    folder="$work/${package//[@\/]/_}"

    if [ ! -d "$folder" ]; then
        mkdir -p "$folder"
        # npm pack only downloads the tarball: no package code runs.
        (cd "$folder" && npm pack --silent "$package" > /dev/null && tar -xzf ./*.tgz)
    fi

    if ! have "$folder/package/$inside" "$sum"; then
        echo "$package: $inside is missing or does not match its checksum" >&2
        exit 1
    fi

    cp "$folder/package/$inside" "$fonts/$name"
done

echo "Fonts in $fonts"
