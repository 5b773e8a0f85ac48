# Sourced, not run, by the scripts that drive the built Standalone with xdotool; they set root (the
# repository) first. Sets standalone (ZYR_STANDALONE or the Release build) and leaves when it is
# not built. The waits for the screen keep their grabs in the folder named by grabs, which the
# sourcing script sets.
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
    # The first window found may be gone again at once: wait for one that stays to be measured.
    local start=$SECONDS geometry=""
    until [ -n "$geometry" ]; do
        ((SECONDS - start < 60)) || return 1
        kill -0 "$app" 2> /dev/null || return 1
        window=$(xdotool search --pid "$app" --onlyvisible --name '^ZYR$' 2> /dev/null | head -n 1) || true
        if [ -n "$window" ]; then
            geometry=$(xdotool getwindowgeometry --shell "$window" 2> /dev/null) || true
        fi
        [ -n "$geometry" ] || sleep 0.1
    done
    eval "$geometry"
    # The editor sits at the bottom of the window, under the title and the mute notice.
    ex=$((X + (WIDTH - 512 * percent / 100) / 2))
    ey=$((Y + HEIGHT - 528 * percent / 100))
}

# The window's pixels are all that a script outside the process sees of its state, so the scripts
# wait for them rather than for a time: a loaded machine may take seconds to handle one click.
# Two grabs of a window that holds still may differ by a few pixels, where the text caret blinks.
still_pixels=${ZYR_STILL_PIXELS:-60}
window_patience=${ZYR_WINDOW_PATIENCE:-120}

# shellcheck disable=SC2154 # grabs is the sourcing script's
grab_window() {
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$grabs/$1.ppm" 2> /dev/null
}

differing_pixels() {
    local count
    count=$(compare -metric AE -fuzz 5% "$grabs/$1.ppm" "$grabs/$2.ppm" null: 2>&1) || true
    printf '%.0f\n' "$count"
}

# Waits until the window differs from the grab named $1. Fails after $2 seconds (default
# window_patience).
await_change() {
    local start=$SECONDS
    until grab_window now && (($(differing_pixels "$1" now) > still_pixels)); do
        ((SECONDS - start < ${2:-$window_patience})) || return 1
    done
}

# Waits until three grabs in a row show the same picture. Fails after window_patience seconds.
await_still() {
    local start=$SECONDS still=0
    grab_window last
    while ((still < 2)); do
        ((SECONDS - start < window_patience)) || return 1
        grab_window now || return 1
        if (($(differing_pixels last now) > still_pixels)); then still=0; else still=$((still + 1)); fi
        mv "$grabs/now.ppm" "$grabs/last.ppm"
    done
}

# Waits until the editor has painted itself (a blank window has a handful of colours) and holds
# still. Fails after window_patience seconds.
await_editor() {
    local start=$SECONDS
    until grab_window now && (($(identify -format '%k' "$grabs/now.ppm") > 200)); do
        ((SECONDS - start < window_patience)) || return 1
        sleep 0.1
    done
    await_still
}
