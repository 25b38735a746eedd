#!/usr/bin/env bash
# The arm64 pass (scripts/test.sh --arm64): cross-builds the engine, the game, the module library
# and the tests for aarch64 Linux into build-arm64/ (cmake/aarch64-linux-gnu.cmake, warnings as
# errors, Release) and runs them through CTest under qemu-aarch64. The art set comes from the
# native build in build/ (only its generator is built there). Runs every test with drawing off,
# then the engine's drawing test binaries with drawing on (Mesa's llvmpipe, itself emulated: the
# game's scene tests with drawing on take too long there); module_exports checks the module
# library's processor and exports.
# --ci: what CI runs in its time budget (see .ci/run): the module library, the monkey's short run
# (the whole game through the runner), the fuzz corpora and the engine's and host's test binaries;
# the engine's drawing binaries with drawing on only, the rest with drawing off. The game's own
# test binaries (its rules, the same on every processor) are left to the whole pass.
set -euo pipefail
cd "$(dirname "$0")/.."

ci=0
[ "${1:-}" = "--ci" ] && ci=1
source scripts/release-tree.sh
native="$release_build"
build=build-arm64

bash scripts/setup.sh test
bash scripts/setup-arm64.sh

echo "== arm64: the art set from a native build (at ${SECONDS} s) ==" >&2
cmake --preset release >/dev/null
cmake --build "$native" -j "$(nproc)" --target vp_assets

echo "== arm64: cross build (at ${SECONDS} s) ==" >&2
cmake --preset arm64 -DVP_NATIVE_ASSETS="$PWD/$native/assets" >/dev/null
targets=(all)
if [ "$ci" = 1 ]; then
  targets=(velvet_module monkey test_engine_base test_engine_core test_engine_platform
    test_engine_render test_engine_scene test_engine_widgets test_host
    particle_fuzz store_fuzz png_fuzz script_fuzz)
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
file -L "$build/apps/module/libvelvet_module.so"
aarch64-linux-gnu-nm -D --defined-only "$build/apps/module/libvelvet_module.so"

ctest_args=(--test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 900)
# The engine's binaries whose tests draw: run with drawing on (llvmpipe, itself emulated).
drawing='^test_engine_(render|scene|core|widgets)$'
off_args=()
if [ "$ci" = 1 ]; then
  # The binaries left unbuilt have only a placeholder test (NAME_NOT_BUILT); the drawing
  # binaries' tests all run in the pass with drawing on, so not twice.
  ctest_args+=(-E '_NOT_BUILT$')
  off_args=(-LE "$drawing")
fi
echo "== arm64 under qemu-aarch64, drawing off (at ${SECONDS} s) ==" >&2
VE_DRAWING=off ctest "${ctest_args[@]}" "${off_args[@]}"
echo "== arm64 under qemu-aarch64, drawing on: the engine's drawing tests (at ${SECONDS} s) ==" >&2
ctest "${ctest_args[@]}" -L "$drawing"
echo "== arm64 done in ${SECONDS} s ==" >&2
