#!/usr/bin/env bash
# Sets up, builds and runs every test. Each mode has its own preset (CMakePresets.json, which
# names its build tree) and its own block below:
#   (none)      the Release configuration (what ships) in build/, the tree scripts/play.sh
#               shares (scripts/release-tree.sh); any compiler warning fails the run
#   --sanitize  ASan + UBSan in build-asan/, the tests twice: drawing on (memory errors and
#               undefined behaviour, the GL paths too), then drawing off with leak detection (the
#               GL driver's own allocations stay out of that run)
#   --tsan      ThreadSanitizer in build-tsan/: the module's JVM test (the module driven by a real
#               JVM, host callbacks from four Java threads), drawing on and off, and the callbacks
#               race test (four host threads against a whole play), drawing off, and a short
#               monkey with host callbacks from a thread of their own
#   --arm64     the aarch64 cross build in build-arm64/, its tests under qemu-aarch64
#               (scripts/test-arm64.sh; --ci: CI's part)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/release-tree.sh

mode="${1:-release}"
case "$mode" in
  release) preset=release build="$release_build" ;;
  --sanitize) preset=sanitize build=build-asan ;;
  --tsan) preset=tsan build=build-tsan ;;
  # The arm64 cross build under qemu-aarch64 (build-arm64/): scripts/test-arm64.sh.
  --arm64) exec bash scripts/test-arm64.sh "${@:2}" ;;
  *)
    echo "usage: scripts/test.sh [--sanitize | --tsan | --arm64 [--ci]]" >&2
    exit 2
    ;;
esac

bash scripts/setup.sh test
cmake --preset "$preset" >/dev/null

run_tests() {
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600 "$@"
}

case "$mode" in
  release)
    cmake --build "$build" -j "$(nproc)"
    vp_release_warnings
    run_tests
    ;;
  --sanitize)
    cmake --build "$build" -j "$(nproc)"
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    echo "== sanitizers, drawing on ==" >&2
    ASAN_OPTIONS=detect_leaks=0 run_tests
    echo "== sanitizers with leak detection, drawing off ==" >&2
    VE_DRAWING=off ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
      run_tests
    ;;
  --tsan)
    # Only what the two tests need: the module library, the art set and the Java classes, and
    # the race test's binary.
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
    ;;
esac
