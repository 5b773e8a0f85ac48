#!/usr/bin/env bash
# Runs threading tests many times, several at once, under ThreadSanitizer, and counts the runs that
# report: a race that shows once in a while on a loaded machine shows here, or is shown absent.
# Builds the TSan tree as scripts/test.sh does and runs each test exactly as ctest runs it.
#
#   scripts/tsan-stress.sh [runs] [at-once] [ctest regex]
#
# Defaults: 200 runs of each test matching 'EditorTeardownThreads\.', 8 at once.
# ZYR_STRESS_LOAD=n keeps n more busy processes running meanwhile. A run that outlasts
# ZYR_STRESS_TIMEOUT seconds (300) counts as hung. Exits non-zero when any run reports, fails or
# hangs, and keeps the logs of those runs.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tree="$root/build-tsan"
runs=${1:-200}
atOnce=${2:-8}
regex=${3:-'EditorTeardownThreads\.'}
load=${ZYR_STRESS_LOAD:-0}
limit=${ZYR_STRESS_TIMEOUT:-300}

# shellcheck source=scripts/sanitizers.sh
. "$root/scripts/sanitizers.sh"
sanitized_tree "$tree" thread >/dev/null

# Name, working folder and command line of each matching test, as ctest would run it.
mapfile -t tests < <(ctest --test-dir "$tree" --show-only=json-v1 -R "$regex" | jq -r '.tests[]
    | [.name, ([.properties[]? | select(.name == "WORKING_DIRECTORY") | .value][0] // "."), (.command | @sh)]
    | @tsv')

if [ "${#tests[@]}" -eq 0 ]; then
    echo "no test matches '$regex'" >&2
    exit 2
fi

logs=$(mktemp -d /tmp/zyr-tsan-stress-XXXXXX)
busy=()

finish() {
    for pid in "${busy[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
}
trap finish EXIT

for ((i = 0; i < load; i++)); do
    (while :; do :; done) &
    busy+=($!)
done

# One run: the test's status goes beside its log.
runOne() {
    local dir=$1 command=$2 log=$3 status=0
    (cd "$dir" && eval timeout "$limit" "$command") \
        >"$log" 2>&1 || status=$?
    echo "$status" >"$log.status"
}
export -f runOne
export limit "${tsan_env[@]}"

echo "${#tests[@]} test(s) x $runs runs, $atOnce at once, $load busy processes; logs in $logs"

for ((run = 1; run <= runs; run++)); do
    for index in "${!tests[@]}"; do
        IFS=$'\t' read -r _ dir command <<<"${tests[$index]}"
        printf '%s\0%s\0%s\0' "$dir" "$command" "$logs/$index-$run.log"
    done
done | xargs -0 -n 3 -P "$atOnce" bash -c 'runOne "$@"' runOne

bad=0

for index in "${!tests[@]}"; do
    IFS=$'\t' read -r name _ <<<"${tests[$index]}"
    reported=0 failed=0 hung=0

    for ((run = 1; run <= runs; run++)); do
        log="$logs/$index-$run.log"
        status=$(cat "$log.status")

        if grep -q 'WARNING: ThreadSanitizer' "$log"; then
            reported=$((reported + 1))
        elif [ "$status" = 124 ]; then
            hung=$((hung + 1))
        elif [ "$status" != 0 ]; then
            failed=$((failed + 1))
        else
            rm -f "$log" "$log.status"
        fi
    done

    echo "$name: $reported of $runs runs with a ThreadSanitizer report, $failed failed otherwise, $hung hung"
    bad=$((bad + reported + failed + hung))
done

if [ "$bad" -eq 0 ]; then
    rm -rf "$logs"
    exit 0
fi

echo "logs of the bad runs: $logs"
exit 1
