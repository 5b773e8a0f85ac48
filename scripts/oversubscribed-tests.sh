#!/usr/bin/env bash
# Runs the built test suites oversubscribed, to find tests that wait by the clock: ctest with three
# times as many jobs as cores, several rounds over each tree, with the sanitizer settings that
# scripts/test.sh uses. Reports every test that failed at least once (name and count) and keeps
# each round's log in <tree>/oversubscribed/. Exits non-zero if any test failed.
# Usage: scripts/oversubscribed-tests.sh [rounds, default 5] [tree folder...]
# Without tree folders it runs build/ and build-asan/, those of them that are built. A
# ThreadSanitizer tree (build-tsan/, named) runs its threading tests only, as in scripts/test.sh.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rounds=${1:-5}
shift $(($# > 0 ? 1 : 0))
jobs=$((3 * $(nproc)))
# shellcheck source=scripts/sanitizers.sh
. "$root/scripts/sanitizers.sh"

trees=("$@")
if ((${#trees[@]} == 0)); then
    for tree in "$root/build" "$root/build-asan"; do
        [ -f "$tree/CTestTestfile.cmake" ] && trees+=("$tree")
    done
fi

if ((${#trees[@]} == 0)); then
    echo "No built tree: build one as scripts/test.sh does, or name its folder." >&2
    exit 2
fi

any_failed=0

for tree in "${trees[@]}"; do
    if [ ! -f "$tree/CTestTestfile.cmake" ]; then
        echo "$tree: not a built test tree" >&2
        any_failed=1
        continue
    fi

    tree=$(realpath "$tree")
    logs="$tree/oversubscribed"
    mkdir -p "$logs"
    rm -f "$logs"/round-*.log

    # The environment and test selection follow the tree's sanitizers, as in scripts/test.sh.
    sanitize=$(sed -n 's/^ZYR_SANITIZE:[A-Z]*=//p' "$tree/CMakeCache.txt" 2> /dev/null)
    env=()
    filter=()
    case "$sanitize" in
        *thread*)
            env=("${tsan_env[@]}")
            filter=(-R "$tsan_tests")
            ;;
        ?*)
            env=("${asan_env[@]}")
            ;;
    esac

    declare -A failed=()
    for ((round = 1; round <= rounds; ++round)); do
        log="$logs/round-$round.log"
        printf '%s: round %d of %d at -j %d (load %s)\n' "$tree" "$round" "$rounds" "$jobs" \
            "$(cut -d ' ' -f 1-3 /proc/loadavg)"
        env "${env[@]}" ctest --test-dir "$tree" --output-on-failure -j "$jobs" --timeout 900 \
            "${filter[@]}" > "$log" 2>&1
        status=$?

        # ctest lists the failed tests after "The following tests FAILED:" as "  12 - Name (Failed)".
        names=$(sed -n '/^The following tests FAILED:/,$ s/^[[:space:]]*[0-9]\+ - \(.*\) ([^()]*)$/\1/p' "$log")
        if [ $status -ne 0 ] && [ -z "$names" ]; then
            names="(ctest itself, exit $status)"
        elif grep -q '^No tests were found' "$log"; then
            names="(no tests found)"
        fi
        while IFS= read -r name; do
            [ -n "$name" ] || continue
            failed[$name]=$((${failed[$name]:-0} + 1))
            echo "  failed: $name (log: $log)"
        done <<< "$names"
    done

    if ((${#failed[@]} == 0)); then
        printf '%s: %d rounds at -j %d, 0 failures\n' "$tree" "$rounds" "$jobs"
    else
        any_failed=1
        printf '%s: %d rounds at -j %d, failed:\n' "$tree" "$rounds" "$jobs"
        for name in "${!failed[@]}"; do
            printf '  %d of %d  %s\n' "${failed[$name]}" "$rounds" "$name"
        done | sort -k 4
    fi
    unset failed
done

exit $any_failed
