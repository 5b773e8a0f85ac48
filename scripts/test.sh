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

sanitized_tree() {
    local tree=$1 sanitizers=$2
    cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZYR_SANITIZE="$sanitizers" \
        -DZYR_BUILD_HOST_TESTS=OFF -DZYR_BUILD_BENCHMARKS=OFF
    cmake --build "$tree" -j "$jobs" --target zyr_unit_tests
}

step "unit tests under ASan and UBSan"
sanitized_tree "$root/build-asan" address,undefined
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" --timeout 900

step "threading tests under TSan"
sanitized_tree "$root/build-tsan" thread
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir "$root/build-tsan" --output-on-failure -j "$jobs" --timeout 900 -R 'Threads\.'

step "fuzz targets under ASan and UBSan, bounded"
"$root/scripts/fuzz.sh"
