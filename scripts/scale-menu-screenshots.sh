#!/usr/bin/env bash
# Shows the resizable editor at every scale, each chosen by clicking through its scale menu, on
# virtual X screens: the built Standalone (then started again, to show the scale kept) and the
# built VST3 in a hosting window (build/tests/host/zyr_show_editor). Saves whole-screen PNGs.
# Usage: scripts/scale-menu-screenshots.sh OUTDIR [WIDTHxHEIGHT ...]   (default: 1280x800 2560x1440)
# Needs a build (scripts/test.sh or ninja -C build), xvfb-run, xdotool and imagemagick's import.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
standalone="$root/build/ZYR_artefacts/Release/Standalone/ZYR"
show_editor="$root/build/tests/host/zyr_show_editor"

# Runs inside one virtual screen: inside OUTDIR WIDTH HEIGHT
inside() {
    local out=$1 sw=$2 sh=$3
    local tag="${sw}x${sh}"
    export HOME
    HOME=$(mktemp -d)
    trap 'rm -rf "$HOME"' RETURN

    # The scales the menu offers on this screen: the design (512 x 528) must leave 32 x 72 pixels
    # for the window frame.
    local offered=()
    for s in 75 100 150 200; do
        if (((sw - 32) * 100 >= 512 * s && (sh - 72) * 100 >= 528 * s)); then offered+=("$s"); fi
    done
    ((${#offered[@]} > 0)) || offered=(75)

    shot() { import -window root "$out/$tag-$1.png"; echo "  $tag-$1.png"; }

    click() {
        xdotool mousemove "$1" "$2"
        sleep 0.3
        xdotool click 1
    }

    # The editor fills the window's bottom-right corner, inside a 1-pixel border.
    corner() {
        local X Y WIDTH HEIGHT SCREEN WINDOW
        eval "$(xdotool getwindowgeometry --shell "$1")"
        echo "$((X + WIDTH - 1)) $((Y + HEIGHT - 1))"
    }

    # choose WINDOW CURRENT TARGET [SHOT-WITH-MENU]: opens the menu from the grip and picks a row.
    choose() {
        local window=$1 current=$2 target=$3 menu_shot=${4:-}
        local ex ey
        read -r ex ey < <(corner "$window")
        # Grip centre: 22 x 20 design units from the bottom-right corner.
        click $((ex - 22 * current / 100)) $((ey - 20 * current / 100))
        sleep 0.8
        [ -z "$menu_shot" ] || shot "$menu_shot"

        local n=${#offered[@]} i index=-1
        for i in "${!offered[@]}"; do [ "${offered[$i]}" = "$target" ] && index=$i; done
        if ((index < 0)); then
            echo "  $target % is not offered on $tag"
            xdotool key Escape
            sleep 0.8
            return
        fi

        # Rows are 32 units high, the last one 28 units above the bottom, centred 80 units in.
        click $((ex - 80 * current / 100)) $((ey - (28 + 32 * (n - 1 - index)) * current / 100))
        xdotool mousemove 5 5
        sleep 2
    }

    echo "Standalone on $tag (offered: ${offered[*]})"
    local targets=()
    if ((${#offered[@]} == 4)); then targets=(75 100 150 200); else targets=("${offered[@]}" "${offered[0]}"); fi

    "$standalone" > /dev/null 2>&1 &
    local app=$!
    local window
    window=$(xdotool search --sync --onlyvisible --name '^ZYR$' | head -n 1)
    # No window manager keeps a growing window on the screen: start it in the top-left corner.
    xdotool windowmove "$window" 40 40
    sleep 2
    shot standalone-start

    local current=100 step=0
    for target in "${targets[@]}"; do
        step=$((step + 1))
        if ((step == 1)); then choose "$window" "$current" "$target" standalone-menu; else choose "$window" "$current" "$target"; fi
        current=$target
        shot "standalone-$step-at-$target"
    done

    kill "$app"
    wait "$app" 2> /dev/null || true

    "$standalone" > /dev/null 2>&1 &
    app=$!
    window=$(xdotool search --sync --onlyvisible --name '^ZYR$' | head -n 1)
    sleep 3
    shot "standalone-restarted-at-$current"
    kill "$app"
    wait "$app" 2> /dev/null || true

    echo "VST3 in the hosting window on $tag"
    "$show_editor" 30 > "$out/$tag-vst3.log" 2>&1 &
    local host=$!
    window=$(xdotool search --sync --onlyvisible --name '^ZYR VST3$' | head -n 1)
    sleep 2
    shot "vst3-opened-at-$current"

    step=0
    for target in "${offered[@]}"; do
        [ "$target" = "$current" ] && continue
        step=$((step + 1))
        choose "$window" "$current" "$target"
        current=$target
        shot "vst3-$step-at-$target"
    done

    # Closing the window closes the editor; opened again, it shows the scale the host confirmed.
    xdotool key --window "$window" alt+F4 2> /dev/null || true
    kill "$host" 2> /dev/null || true
    wait "$host" 2> /dev/null || true
    "$show_editor" 4 >> "$out/$tag-vst3.log" 2>&1 &
    host=$!
    xdotool search --sync --onlyvisible --name '^ZYR VST3$' > /dev/null
    sleep 2
    shot "vst3-reopened-at-$current"
    wait "$host" || true
    echo "  host log: $(tr '\n' ' ' < "$out/$tag-vst3.log")"
}

if [ "${1:-}" = --inside ]; then
    shift
    inside "$@"
    exit 0
fi

out=$(realpath -m "${1:?usage: $0 OUTDIR [WIDTHxHEIGHT ...]}")
shift
screens=("$@")
((${#screens[@]} > 0)) || screens=(1280x800 2560x1440)

for tool in xvfb-run xdotool import; do
    command -v "$tool" > /dev/null || { echo "$tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
for built in "$standalone" "$show_editor"; do
    [ -x "$built" ] || { echo "$built is missing: build first (ninja -C build)" >&2; exit 1; }
done

mkdir -p "$out"
for screen in "${screens[@]}"; do
    xvfb-run -a -s "-screen 0 ${screen}x24" "$0" --inside "$out" "${screen%x*}" "${screen#*x}"
done
echo "Saved to $out"
