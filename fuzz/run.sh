#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (libFuzzer + ASan + UBSan) in build-fuzz/ and runs each
# for SECONDS (default 60) from its seed corpus in fuzz/corpus/NAME. Usage: run.sh [SECONDS]
# [TARGET...] (targets: particle store png script; all by default). New inputs go to
# build-fuzz/corpus/NAME, crashes to build-fuzz/artifacts/NAME-; the exit status is non-zero
# when any target found a crash.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(particle store png script)
build=build-fuzz

bash scripts/setup.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVP_BUILD_FUZZ=ON -DVP_BUILD_TESTS=OFF -DVP_BUILD_BENCH=OFF \
  -DVP_WERROR=ON >/dev/null
cmake --build "$build" --target "${targets[@]/%/_fuzz}"

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for name in "${targets[@]}"; do
  mkdir -p "$build/corpus/$name" "$build/artifacts"
  extra=()
  leaks=1
  case "$name" in
    particle) extra=(-dict=fuzz/particle.dict -max_len=16384) ;;
    store) extra=(-max_len=65536) ;;
    # The GL driver keeps JIT and context memory for the life of the process; our own leaks
    # are caught by the sanitizer test run with drawing off.
    png) extra=(-max_len=65536) leaks=0 ;;
    # Past the line limit (4096 bytes), within a pipe's buffer (the input is read through one).
    script) extra=(-max_len=12288) ;;
  esac
  echo "== fuzzing $name for ${seconds}s" >&2
  if ! ASAN_OPTIONS="detect_leaks=$leaks:abort_on_error=0" \
    LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
    "$build/fuzz/${name}_fuzz" "$build/corpus/$name" "fuzz/corpus/$name" "${extra[@]}" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/artifacts/$name-" -print_final_stats=1 2>"$build/$name.log"; then
    status=1
    echo "== $name found a crash: see $build/$name.log and $build/artifacts/" >&2
    tail -n 40 "$build/$name.log" >&2
  fi
  grep -E "stat::number_of_executed_units|DONE" "$build/$name.log" | tail -n 2 >&2 || true
done
exit "$status"
