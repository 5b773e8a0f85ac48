# Sourced, not run, by the scripts that drive the built Standalone with xdotool; they set root (the
# repository) first. Sets standalone (ZYR_STANDALONE or the Release build) and leaves when it is
# not built.
# shellcheck shell=bash

standalone=${ZYR_STANDALONE:-$root/build/ZYR_artefacts/Release/Standalone/ZYR}

if [ ! -x "$standalone" ]; then
    echo "No Standalone at $standalone: build the target ZYR_Standalone first" >&2
    exit 1
fi

# Starts the Standalone and waits for its window: sets app (its process), window, the window's
# geometry (X, Y, WIDTH, HEIGHT) and ex, ey, the screen position of the editor's top-left corner
# for a view at PERCENT (default 100). Fails when no window comes.
# shellcheck disable=SC2034 # what it sets is for the sourcing script
start_standalone() {
    local percent=${1:-100}
    "$standalone" > /dev/null 2>&1 &
    app=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^ZYR$' | head -n 1) || return 1
    eval "$(xdotool getwindowgeometry --shell "$window")" || return 1
    # The editor sits at the bottom of the window, under the title and the mute notice.
    ex=$((X + (WIDTH - 512 * percent / 100) / 2))
    ey=$((Y + HEIGHT - 528 * percent / 100))
}
