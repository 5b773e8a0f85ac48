#!/usr/bin/env bash
# Screenshots of the preset browser and the A/B slot menu in the built Standalone, at 100 % and
# 200 %, on virtual X screens, driven with real mouse events (xdotool): user presets in two
# folders, one folded, with the current preset marked; then the slot menu of B.
# Usage: scripts/browser-screenshots.sh [OUTDIR, default build/browser-shots]
# Needs a build of ZYR_Standalone, xvfb-run, xdotool and imagemagick's import.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:-$root/build/browser-shots}")
# shellcheck source=scripts/standalone-window.sh
. "$root/scripts/standalone-window.sh"

# One run inside a virtual screen: inside PERCENT
inside() {
    local percent=$1 settle=${ZYR_SHOT_SETTLE:-0.8}
    local home presets app window ex ey
    home=$(mktemp -d /tmp/zyr-browser-shots-XXXXXX)
    export HOME=$home
    unset XDG_CONFIG_HOME

    presets="$home/.config/Ostrik/ZYR/Presets"
    mkdir -p "$presets/User" "$presets/Live"
    for name in "User/Warm Bass" "User/Bright Lead" "User/My 9" "User/My 10" "Live/Set 1" "Live/Set 2"; do
        cp "$root/resources/presets/Default.vorn" "$presets/$name.vorn"
    done
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="percent" val="%s"/>\n</PROPERTIES>\n' \
        "$percent" > "$home/.config/Ostrik/Rescale-ZYR.settings"

    local X Y WIDTH HEIGHT SCREEN
    start_standalone "$percent"
    sleep 2

    # Design units (the 512 x 528 pedal) to screen pixels.
    at() { xdotool mousemove $((ex + $1 * percent / 100)) $((ey + $2 * percent / 100)); }
    click() { at "$1" "$2"; xdotool click "${3:-1}"; sleep "$settle"; }
    # Browser rows are 28 high; the list starts 4 units inside the box, whose top is at y 55.
    row() { click 250 $((73 + 28 * $1)); }
    shot() { import -window "$window" "$out/$percent-$1.png"; echo "  $percent-$1.png"; }

    click 256 32 # the preset box opens the browser
    row 0        # fold FACTORY: FACTORY, LIVE, Set 1, Set 2, USER, Bright Lead, My 9, My 10, Warm Bass
    row 8        # load Warm Bass (the browser closes)
    click 256 32 # open again: FACTORY stays folded
    row 1        # fold LIVE: FACTORY, LIVE, USER, Bright Lead, My 9, My 10, Warm Bass (current)
    at 250 $((73 + 28 * 4))
    sleep "$settle"
    shot browser

    xdotool key Escape
    sleep "$settle"
    click 437 32 3 # right-click on B
    at 380 $((32 + 12 + 48))
    sleep "$settle"
    shot slot-menu-b

    kill "$app"
    wait "$app" 2> /dev/null || true
    rm -rf "$home"
}

if [ -n "${ZYR_SHOT_PERCENT:-}" ]; then
    inside "$ZYR_SHOT_PERCENT"
    exit 0
fi

mkdir -p "$out"
for percent in 100 200; do
    ZYR_SHOT_PERCENT=$percent xvfb-run -a -s "-screen 0 2560x1440x24 -nolisten tcp" "$0" "$out"
done
