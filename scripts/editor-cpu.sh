#!/usr/bin/env bash
# CPU use of the built Standalone while its editor rests in one state, at 100 % and 200 %: plain,
# bypass on, the preset browser open, the info panel open and the save-preset dialog open. Each
# state is reached with real mouse events (xdotool) on a virtual X screen of its own, left to
# settle, then measured from /proc over some seconds, in % of one core, and photographed so that a
# person can check the state was reached. Prints a table and the states above the goal.
# Usage: scripts/editor-cpu.sh [OUTDIR, default build/editor-cpu] [SECONDS, default 5]
# ZYR_CPU_SETTLE sets the seconds to wait before measuring (default 2).
# Needs a build of ZYR_Standalone, xvfb-run, xdotool and imagemagick's import.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=scripts/standalone-window.sh
. "$root/scripts/standalone-window.sh"

states=(plain bypass browser info dialog)
percents=(100 200)
goal=5

# Process time (user + system, all threads) in clock ticks.
cpu_ticks() {
    local stat fields
    stat=$(< "/proc/$1/stat")
    # The name in brackets may hold spaces; utime and stime are the 12th and 13th fields after it.
    read -r -a fields <<< "${stat##*) }"
    echo $((fields[11] + fields[12]))
}

# One run inside a virtual screen: prints the CPU use in % of one core as its last line.
inside() {
    local state=$1 percent=$2 out=$3 seconds=$4
    local settle=${ZYR_CPU_SETTLE:-2} step=0.8
    # shellcheck disable=SC2034 # start_standalone sets them
    local window ex ey X Y WIDTH HEIGHT SCREEN
    app=""
    home=$(mktemp -d /tmp/zyr-editor-cpu-XXXXXX)
    trap '[ -z "$app" ] || kill "$app" 2> /dev/null; rm -rf "$home"' EXIT
    export HOME=$home
    unset XDG_CONFIG_HOME

    mkdir -p "$home/.config/Ostrik"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="percent" val="%s"/>\n</PROPERTIES>\n' \
        "$percent" > "$home/.config/Ostrik/Rescale-ZYR.settings"

    start_standalone "$percent" || { echo "no Standalone window" >&2; return 1; }
    sleep 2

    # Design units (the 512 x 528 pedal) to screen pixels.
    click() {
        xdotool mousemove $((ex + $1 * percent / 100)) $((ey + $2 * percent / 100)) click 1
        sleep "$step"
    }

    case $state in
    plain) ;;
    bypass) click 256 368 ;; # the footswitch
    browser) click 256 32 ;; # the preset box
    info) click 479 32 ;;    # "+"
    dialog)
        click 256 32 # the browser: FACTORY, its presets, separator, Save Preset, Delete Current Preset
        click 250 73 # fold FACTORY: FACTORY, separator, Save Preset, Delete Current Preset
        click 250 129 # Save Preset opens the name dialog
        ;;
    esac

    # The pointer rests off the window, so that no hover is left running.
    xdotool mousemove $((X + WIDTH + 40)) $((Y + HEIGHT / 2))
    sleep "$settle"

    local clk t0 t1 c0 c1
    clk=$(getconf CLK_TCK)
    c0=$(cpu_ticks "$app")
    t0=$(date +%s%N)
    sleep "$seconds"
    c1=$(cpu_ticks "$app")
    t1=$(date +%s%N)

    # After the measurement: the picture shows the state held through it.
    import -window "$window" "$out/$state-$percent.png"
    kill "$app"
    wait "$app" 2> /dev/null || true
    app=""

    awk -v c="$((c1 - c0))" -v clk="$clk" -v ns="$((t1 - t0))" 'BEGIN { printf "%.1f\n", 100 * c / clk / (ns / 1e9) }'
}

if [ "${1:-}" = --inside ]; then
    inside "$2" "$3" "$4" "$5"
    exit 0
fi

out=$(realpath -m "${1:-$root/build/editor-cpu}")
seconds=${2:-5}
for tool in xvfb-run xdotool import; do
    command -v "$tool" > /dev/null || { echo "$tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
mkdir -p "$out"

declare -A use
for percent in "${percents[@]}"; do
    for state in "${states[@]}"; do
        echo "$state at $percent %: settling, then measuring ${seconds} s" >&2
        use[$state-$percent]=$(xvfb-run -a -s "-screen 0 2560x1440x24 -nolisten tcp" \
            "$0" --inside "$state" "$percent" "$out" "$seconds" | tail -n 1) || use[$state-$percent]=failed
    done
done

echo
echo "CPU use of the resting editor, % of one core, over $seconds s (goal: at most $goal %)"
printf '%-10s' state
printf '%10s' "${percents[@]/%/ %}"
echo
over=()
for state in "${states[@]}"; do
    printf '%-10s' "$state"
    for percent in "${percents[@]}"; do
        value=${use[$state-$percent]}
        mark=" "
        if [ "$value" = failed ] || awk -v v="$value" -v g="$goal" 'BEGIN { exit !(v > g) }'; then
            mark="*"
            over+=("$state at $percent %")
        fi
        printf '%9s%s' "$value" "$mark"
    done
    echo
done
echo
if ((${#over[@]} > 0)); then
    list=$(printf '%s, ' "${over[@]}")
    echo "Above $goal % (or failed), marked *: ${list%, }"
else
    echo "Every state is within $goal %."
fi
echo "Screenshots in $out"
