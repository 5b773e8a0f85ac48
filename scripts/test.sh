#!/usr/bin/env bash
# Builds everything (plug-in formats, unit tests, the hosted conformance suite, benchmarks) and
# runs the whole test suite (the hosted lifetime and editor checks also under LeakSanitizer), then
# the unit tests again under AddressSanitizer with UndefinedBehaviorSanitizer and the threading
# tests under ThreadSanitizer, and a bounded run of each fuzz target under ASan and UBSan.
# ZYR_SANITIZERS=0 skips the sanitizer builds and the fuzz runs.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

"$root/scripts/setup.sh"

step() { printf '\n== %s (%s)\n' "$1" "$(date +%T)"; }

step "build"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build" -j "$jobs"

step "tests"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" --timeout 900

if [ "${ZYR_SANITIZERS:-1}" = 0 ]; then
    exit 0
fi

# shellcheck source=scripts/sanitizers.sh
. "$root/scripts/sanitizers.sh"

step "unit tests under ASan and UBSan"
sanitized_tree "$root/build-asan" address,undefined
env "${asan_env[@]}" ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" --timeout 900

step "threading tests under TSan"
sanitized_tree "$root/build-tsan" thread
env "${tsan_env[@]}" ctest --test-dir "$root/build-tsan" --output-on-failure -j "$jobs" --timeout 900 \
    -R "$tsan_tests"

step "fuzz targets under ASan and UBSan, bounded"
"$root/scripts/fuzz.sh"
