#!/usr/bin/env bash
# Sets up, builds (warnings as errors) and runs every test, in the Release configuration (what
# ships) into build/. --sanitize builds with ASan + UBSan into build-asan/ and runs the tests
# twice: drawing on (memory errors and undefined behaviour, the GL paths too), then drawing off
# with leak detection (the GL driver's own allocations stay out of that run).
# --tsan builds with ThreadSanitizer into build-tsan/ and runs the module's JVM test (the module
# driven by a real JVM, host callbacks from four Java threads), drawing on and off, and the
# callbacks race test (four host threads against a whole play), drawing off, and a short monkey
# with host callbacks from a thread of their own.
# --arm64 cross-builds for aarch64 into build-arm64/ and runs the tests under qemu-aarch64
# (scripts/test-arm64.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
flags=(-DVP_WERROR=ON)
sanitize=0
tsan=0
case "${1:-}" in
  --sanitize)
    sanitize=1
    build=build-asan
    flags+=(-DVP_SANITIZE=ON -DVP_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
    ;;
  --tsan)
    tsan=1
    build=build-tsan
    flags+=(-DVP_TSAN=ON -DVP_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo)
    ;;
  # The arm64 cross build under qemu-aarch64: scripts/test-arm64.sh.
  --arm64) exec bash scripts/test-arm64.sh "${@:2}" ;;
  "") flags+=(-DCMAKE_BUILD_TYPE=Release) ;;
  *)
    echo "usage: scripts/test.sh [--sanitize | --tsan | --arm64 [--ci]]" >&2
    exit 2
    ;;
esac

bash scripts/setup.sh
cmake -S . -B "$build" -G Ninja "${flags[@]}" >/dev/null

if [ "$tsan" = 1 ]; then
  # Only what the two tests need: the module library, the art set and the Java classes, and the
  # race test's binary.
  cmake --build "$build" -j "$(nproc)" --target vp_module_java_test test_game_callbacks_race monkey
  echo "== ThreadSanitizer, host callbacks racing a whole play, drawing off ==" >&2
  VE_DRAWING=off TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" \
    ctest --test-dir "$build" --output-on-failure -R '^CallbacksRace\.' --timeout 600
  echo "== ThreadSanitizer, the monkey with host callbacks from a thread of their own ==" >&2
  TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" \
    "$build/tools/monkey/monkey" --seed 12 --events 600 --host-thread
  echo "== ThreadSanitizer, the module in a JVM, drawing on ==" >&2
  ctest --test-dir "$build" --output-on-failure -R '^module_jvm$' --timeout 600
  echo "== ThreadSanitizer, the module in a JVM, drawing off ==" >&2
  VE_DRAWING=off ctest --test-dir "$build" --output-on-failure -R '^module_jvm$' --timeout 600
  exit 0
fi
cmake --build "$build" -j "$(nproc)"

run_tests() {
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600
}

if [ "$sanitize" = 0 ]; then
  run_tests
  exit 0
fi
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
echo "== sanitizers, drawing on ==" >&2
ASAN_OPTIONS=detect_leaks=0 run_tests
echo "== sanitizers with leak detection, drawing off ==" >&2
VE_DRAWING=off ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" run_tests
