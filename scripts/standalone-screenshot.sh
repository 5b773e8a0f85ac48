#!/usr/bin/env bash
# Starts the built Standalone on a virtual X screen and saves a screenshot of the whole screen.
# Usage: scripts/standalone-screenshot.sh out.png [seconds to wait, default 4] [screen, default 1280x800x24]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:?usage: $0 out.png [seconds] [screen]}")
wait_seconds=${2:-4}
screen=${3:-1280x800x24}
standalone="$root/build/ZYR_artefacts/Release/Standalone/ZYR"

xvfb-run -a -s "-screen 0 $screen" bash -c '
    "$1" & app=$!
    sleep "$2"
    import -window root "$3"
    kill "$app"
    wait "$app" 2> /dev/null || true
' _ "$standalone" "$wait_seconds" "$out"

echo "Saved $out"
