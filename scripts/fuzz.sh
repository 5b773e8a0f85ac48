#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and UndefinedBehaviorSanitizer (a
# tree of their own, build-fuzz) and runs each: the host state reader (zyr_fuzz_state) and the
# preset reader (zyr_fuzz_preset). Seeds are our own states, the factory presets and saved presets,
# written by the targets themselves, plus the inputs kept in fuzz/regressions.
#
#   scripts/fuzz.sh                  a bounded run of each (3000 inputs, fixed seed), as CI does
#   scripts/fuzz.sh --runs N         N inputs each
#   scripts/fuzz.sh --time SECONDS   each for that long, one after the other
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tree="$root/build-fuzz"
limit=(-runs=3000 -seed=1)

case "${1:-}" in
    --runs) limit=(-runs="$2" -seed=1) ;;
    --time) limit=(-max_total_time="$2") ;;
    "") ;;
    *) echo "usage: $0 [--runs N | --time SECONDS]" >&2; exit 2 ;;
esac

cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DZYR_SANITIZE=address,undefined,fuzzer-no-link -DZYR_BUILD_FUZZERS=ON \
    -DZYR_BUILD_TESTS=OFF -DZYR_BUILD_HOST_TESTS=OFF -DZYR_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$tree" -j "$(nproc)" --target zyr_fuzz_state zyr_fuzz_preset

for target in state preset; do
    corpus="$tree/corpus-$target"
    rm -rf "$corpus"
    mkdir -p "$corpus" "$root/fuzz/regressions/$target"
    echo "== zyr_fuzz_$target"
    (cd "$tree" && ZYR_FUZZ_SEEDS="$corpus" "$tree/fuzz/zyr_fuzz_$target" "$corpus" "$root/fuzz/regressions/$target" \
        -dict="$root/fuzz/xml.dict" -max_len=16384 -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$tree/" "${limit[@]}")
done
