# Sourced, not run, by the scripts that build and run the sanitizer trees, so that the stress runs
# build and run them exactly as scripts/test.sh does; they set root (the repository) first.
# shellcheck shell=bash
# shellcheck disable=SC2034,SC2154 # what it sets is for the sourcing script, which sets root

asan_env=(ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1)
tsan_env=(TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1)
# The ThreadSanitizer tree runs the threading tests only.
tsan_tests='Threads\.'

# Configures and builds the unit tests of TREE under the SANITIZERS (as for -DZYR_SANITIZE).
sanitized_tree() {
    local tree=$1 sanitizers=$2
    cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZYR_SANITIZE="$sanitizers" \
        -DZYR_BUILD_HOST_TESTS=OFF -DZYR_BUILD_BENCHMARKS=OFF
    cmake --build "$tree" -j "$(nproc)" --target zyr_unit_tests
}
