#!/usr/bin/env bash
# Screenshots of the pedal editor while audio plays through it, so that the meters move, each on a
# virtual X screen fed by a dummy JACK server with a metronome at the plug-in's input:
#   standalone-100.png, standalone-200.png  the built Standalone (ALSA routed to JACK), at each scale
#   vst3.png                                the built VST3 in build/tests/host/zyr_play_editor
#   lv2.png                                 the built LV2 in Debian's jalv.gtk3
# Usage: scripts/editor-screenshots.sh OUTDIR
# Needs a build (ZYR_Standalone, zyr_play_editor, ZYR_LV2), xvfb-run, imagemagick's import, jackd2,
# jalv and libasound2-plugins (scripts/setup.sh installs them).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Runs inside one virtual screen: inside KIND PERCENT FILE
inside() {
    local kind=$1 percent=$2 file=$3
    export HOME JACK_DEFAULT_SERVER
    HOME=$(mktemp -d)
    JACK_DEFAULT_SERVER=zyrshots
    local pids=()
    trap 'kill "${pids[@]}" 2> /dev/null; wait 2> /dev/null; rm -rf "$HOME"' RETURN

    jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 > /dev/null 2>&1 &
    pids+=($!)
    sleep 1.5
    # A 220 Hz click every 150 ms.
    jack_metro -n metro -b 400 -f 220 -A 0.7 -D 120 > /dev/null 2>&1 &
    pids+=($!)
    sleep 0.5

    # The scale of the resizable editor, as its scale menu saves it.
    mkdir -p "$HOME/.config/Ostrik"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="percent" val="%s"/>\n</PROPERTIES>\n' \
        "$percent" > "$HOME/.config/Ostrik/Rescale-ZYR.settings"

    case $kind in
    standalone)
        # ALSA's default device goes to JACK, its capture side to the metronome; input not muted.
        cat > "$HOME/.asoundrc" <<'ALSA'
pcm.!default {
    type plug
    slave { pcm "zyrjack" }
}
pcm.zyrjack {
    type jack
    playback_ports { 0 system:playback_1 1 system:playback_2 }
    capture_ports { 0 metro:400_bpm 1 metro:400_bpm }
}
ALSA
        printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="shouldMuteInput" val="0"/>\n</PROPERTIES>\n' \
            > "$HOME/.config/ZYR.settings"
        "$root/build/ZYR_artefacts/Release/Standalone/ZYR" > /dev/null 2>&1 &
        pids+=($!)
        sleep 5
        ;;
    vst3)
        # The host program plays its own tone.
        "$root/build/tests/host/zyr_play_editor" 20 > /dev/null 2>&1 &
        pids+=($!)
        sleep 5
        ;;
    lv2)
        LV2_PATH="$root/build/ZYR_artefacts/Release/LV2" jalv.gtk3 --jack-name zyrlv2 \
            "https://ostrik.audio/plugins/zyr" > /dev/null 2>&1 &
        pids+=($!)
        sleep 4
        # The plug-in's meters run only while the host's transport rolls.
        echo play | jack_transport > /dev/null 2>&1 || true
        local port
        for port in $(jack_lsp zyrlv2 | grep -i "in" || true); do
            jack_connect metro:400_bpm "$port" || true
        done
        sleep 2
        ;;
    esac

    import -window root "$out/$file"
    echo "  $file"
}

if [ "${1:-}" = --inside ]; then
    out=$2
    inside "$3" "$4" "$5"
    exit 0
fi

out=$(realpath -m "${1:?usage: $0 OUTDIR}")
for tool in xvfb-run import jackd jack_metro jack_connect jalv.gtk3; do
    command -v "$tool" > /dev/null || { echo "$tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
mkdir -p "$out"

xvfb-run -a -s "-screen 0 1280x800x24" "$0" --inside "$out" standalone 100 standalone-100.png
xvfb-run -a -s "-screen 0 2560x1440x24" "$0" --inside "$out" standalone 200 standalone-200.png
xvfb-run -a -s "-screen 0 1280x800x24" "$0" --inside "$out" vst3 100 vst3.png
xvfb-run -a -s "-screen 0 1280x800x24" "$0" --inside "$out" lv2 100 lv2.png
echo "Saved in $out"
