#!/usr/bin/env bash
# Builds the particle file fuzzer with clang (libFuzzer + ASan + UBSan) in build-fuzz/ and runs
# it for SECONDS (default 60) from the seed corpus. New inputs go to build-fuzz/corpus, crashes
# to build-fuzz/artifacts; the exit status is non-zero when a crash was found.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
build=build-fuzz

bash scripts/setup.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVP_BUILD_FUZZ=ON -DVP_BUILD_TESTS=OFF -DVP_BUILD_BENCH=OFF \
  -DVP_WERROR=ON >/dev/null
cmake --build "$build" --target particle_fuzz

mkdir -p "$build/corpus" "$build/artifacts"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
"$build/fuzz/particle_fuzz" "$build/corpus" fuzz/corpus \
  -dict=fuzz/particle.dict -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=16384 -artifact_prefix="$build/artifacts/" -print_final_stats=1
