#!/usr/bin/env bash
# Drives the built Standalone on a virtual X screen with real mouse and key events (xdotool)
# through the preset flows: save a preset, save it again and overwrite it, load another from the
# browser, delete the first, switch A/B with the keyboard, and press shortcuts while a dialog is
# open. After each step it saves a screenshot, quits the Standalone through its close button (which
# stores the plug-in's state), and checks the preset files on disk and the slot names in that state.
# Every action waits for the window to show its effect and hold still, however slow the machine;
# ZYR_WINDOW_PATIENCE (seconds, default 120) bounds each wait.
# Usage: scripts/preset-flow-run.sh [folder for the screenshots, default build/preset-flow]
# Exits non-zero at the first check that fails, with the screen at that moment in failed.png.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:-$root/build/preset-flow}")
# shellcheck source=scripts/standalone-window.sh
. "$root/scripts/standalone-window.sh"

if [ -z "${ZYR_FLOW_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" env ZYR_FLOW_DISPLAY=1 "$0" "$out"
fi

mkdir -p "$out"
rm -f "$out"/*.png
home=$(mktemp -d /tmp/zyr-preset-flow-XXXXXX)
trap 'rm -rf "$home"' EXIT
export HOME=$home
unset XDG_CONFIG_HOME
user="$home/.config/Ostrik/ZYR/Presets/User"
settings="$home/.config/ZYR.settings"

grabs="$home/grabs"
mkdir -p "$grabs"
app=""
where=""
ex=0
ey=0
wx=0
wy=0
ww=0
shot_number=0

fail() {
    echo "FAILED: $*" >&2
    import -window root "$out/failed.png" 2> /dev/null || true
    [ -n "$app" ] && kill "$app" 2> /dev/null
    exit 1
}

launch() {
    start_standalone 100 || fail "no window"
    wx=$X wy=$Y ww=$WIDTH
    await_editor || fail "the editor was not painted"
}

# Runs an action and waits until the window shows its effect and holds still again.
act() {
    grab_window before
    "$@"
    await_change before || fail "nothing changed on the screen after: $*"
    await_still || fail "the window did not settle after: $*"
}

# The same for a single click or key press. On a starved machine one now and then shows no effect at
# all while the window goes on painting: one that has shown nothing for 10 s never arrived, so it
# is sent again, up to three times in all, and the log says so. The last one gets the whole patience.
act_once() {
    grab_window before
    "$@"
    local sent=1
    until await_change before $((sent < 3 ? 10 : window_patience)); do
        ((sent < 3)) || fail "nothing changed on the screen after $sent times: $*"
        echo "    no effect after 10 s, sent again: $* ($where)"
        "$@"
        sent=$((sent + 1))
    done
    await_still || fail "the window did not settle after: $*"
}

# Editor coordinates, in design units (the Standalone shows the editor at 100 %). The pointer
# arrives first, so that a hover's repaint is not taken for the click's effect.
point() {
    where="at $1,$2 in the editor"
    xdotool mousemove $((ex + $1)) $((ey + $2))
    await_still || fail "the window did not settle under the pointer"
}

click() {
    point "$1" "$2"
    act_once xdotool click 1
}

key() {
    where="key $*"
    act_once xdotool key "$@"
}

# For an action that must not change what the editor shows.
quietly() {
    "$@"
    await_still || fail "the window did not settle after: $*"
}

shot() {
    shot_number=$((shot_number + 1))
    import -window root "$out/$(printf '%02d' "$shot_number")-$1.png"
}

# Browser rows are 28 high, the list's first row starts at y 59 in the editor.
row() { click 250 $((73 + 28 * $1)); }

open_browser() {
    click 256 32
    # Scroll the list to its top, so that rows sit at known places.
    point 250 150
    quietly xdotool click --repeat 8 4
}

quit_and_read_state() {
    xdotool mousemove $((wx + ww - 17)) $((wy + 14))
    await_still || fail "the window did not settle under the pointer"
    xdotool click 1
    # Clicking close again is harmless: the Standalone quits once.
    local start=$SECONDS sent=1
    while kill -0 "$app" 2> /dev/null; do
        ((SECONDS - start < window_patience)) || fail "the Standalone did not quit"
        if ((sent < 3 && SECONDS - start >= 10 * sent)); then
            echo "    still running after $((SECONDS - start)) s, close clicked again"
            xdotool click 1
            sent=$((sent + 1))
        fi
        sleep 0.1
    done
    wait "$app" || true
    app=""
    state=$(python3 - "$settings" << 'EOF'
import re, sys, xml.etree.ElementTree as ET
alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
value = ET.parse(sys.argv[1]).getroot().find("VALUE[@name='filterState']").get("val")
size, text = value.split(".", 1)
bits = sum(alphabet.index(c) << (6 * i) for i, c in enumerate(text))
data = bits.to_bytes(int(size) + 1, "little")[: int(size)]
length = int.from_bytes(data[4:8], "little")
root = ET.fromstring(data[8 : 8 + length].decode("utf-8"))
print("live={} A={} B={} bypass={}".format("A" if root.get("isStateA") == "1" else "B",
      root.get("slotPresetA"), root.get("slotPresetB"), root.get("globalBypassOn")))
EOF
    )
    echo "    state: $state"
}

expect_state() {
    [ "$state" = "$1" ] || fail "state is '$state', expected '$1'"
}

expect_file() {
    [ -s "$user/$1" ] || fail "no preset file '$1'"
}

expect_no_file() {
    [ ! -e "$user/$1" ] || fail "preset file '$1' is still there"
}

expect_user_files() {
    local files
    files=$(cd "$user" && ls -A | tr '\n' '|')
    [ "$files" = "$1" ] || fail "user presets are '$files', expected '$1'"
}

step() { echo "== $*"; }

step "save a preset"
launch
open_browser
row 0 # fold the Factory folder: FACTORY, separator, Save Preset, Delete Current Preset
row 2
act xdotool type --delay 40 "Run One"
shot save-name-typed
key Return
shot saved
quit_and_read_state
expect_file "Run One.vorn"
expect_user_files "Run One.vorn|"
# The Standalone without an audio device never prepares the plug-in, so slot B has no state of its
# own yet; restoring this state gives B a copy of A, name included.
expect_state "live=A A=User/Run One B=Factory/Default bypass=0"
first=$(md5sum < "$user/Run One.vorn")

step "save it again and overwrite"
launch
# Turn the drive up with the wheel, so that the overwritten file differs.
point 192 143
act xdotool click --repeat 6 4
open_browser
row 0 # FACTORY, USER, Run One, separator, Save Preset, Delete Current Preset
row 4
key Return # the proposed name is the current preset's, "Run One"
shot overwrite-question
click 182 316 # OVERWRITE
shot overwritten
quit_and_read_state
expect_user_files "Run One.vorn|"
[ "$(md5sum < "$user/Run One.vorn")" != "$first" ] || fail "the preset was not overwritten"
expect_state "live=A A=User/Run One B=User/Run One bypass=0"

step "load another from the browser"
launch
open_browser
shot browser
row 3 # FACTORY, Default, Bass But Bigger, Bass Grind
shot loaded
quit_and_read_state
expect_state "live=A A=Factory/Bass Grind B=User/Run One bypass=0"

step "delete the first"
launch
open_browser
row 0 # fold the Factory folder
row 2 # User/Run One
open_browser
row 5 # Delete Current Preset
shot delete-question
click 182 316 # DELETE
shot deleted
quit_and_read_state
expect_no_file "Run One.vorn"
expect_user_files ""
expect_state "live=A A=Factory/Default B=User/Run One bypass=0"

step "switch A/B with the keyboard"
launch
point 116 435 # the pedal face: the editor takes the keyboard focus, which it does not show
quietly xdotool click 1
key a
shot switched-to-b
open_browser
row 3 # Bass Grind into slot B
quit_and_read_state
expect_state "live=B A=Factory/Default B=Factory/Bass Grind bypass=0"

step "shortcuts while a dialog is open"
launch
point 116 435
quietly xdotool click 1
open_browser
row 0
row 2 # Save Preset
act xdotool type --delay 40 "..."
key Return
shot invalid-name-notice
quietly xdotool key a b c
shot keys-under-notice
click 256 316 # OK
key b
shot bypass-after-notice
quit_and_read_state
expect_user_files ""
expect_state "live=B A=Factory/Default B=Factory/Bass Grind bypass=1"

echo "All steps passed; screenshots in $out"
