#!/usr/bin/env bash
# The arm64 pass (scripts/test.sh --arm64): cross-builds the engine, the game, the module library
# and the tests for aarch64 Linux into build-arm64/ (cmake/aarch64-linux-gnu.cmake, warnings as
# errors, Release) and runs them through CTest under qemu-aarch64. The art set comes from the
# native build in build/ (only its generator is built there). Runs every test with drawing off,
# then the tests that draw with drawing on (Mesa's llvmpipe under the emulator); checks the module
# library's processor and exports (module_exports).
# --ci: what CI runs in its time budget (see .ci/run): only the test binaries whose results can
# differ by processor (engine, host, store, module, fuzz corpora, runner with the monkey), drawing
# off, then the engine's drawing tests with drawing on.
set -euo pipefail
cd "$(dirname "$0")/.."

ci=0
[ "${1:-}" = "--ci" ] && ci=1
native=build
build=build-arm64

bash scripts/setup.sh
bash scripts/setup-arm64.sh

echo "== arm64: the art set from a native build ==" >&2
cmake -S . -B "$native" -G Ninja -DVP_WERROR=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$native" -j "$(nproc)" --target vp_assets

echo "== arm64: cross build ==" >&2
cmake -S . -B "$build" -G Ninja --toolchain cmake/aarch64-linux-gnu.cmake \
  -DVP_NATIVE_ASSETS="$PWD/$native/assets" -DVP_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
  -DVP_BUILD_BENCH=OFF >/dev/null
targets=(all)
if [ "$ci" = 1 ]; then
  targets=(velvet_module monkey test_engine_base test_engine_core test_engine_platform
    test_engine_render test_engine_scene test_engine_widgets test_host
    particle_fuzz store_fuzz png_fuzz script_fuzz)
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
file -L "$build/apps/module/libvelvet_module.so"

ctest_args=(--test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 900)
# The binaries left unbuilt have only a placeholder test (NAME_NOT_BUILT).
[ "$ci" = 1 ] && ctest_args+=(-E '_NOT_BUILT$')
echo "== arm64 under qemu-aarch64, drawing off ==" >&2
VE_DRAWING=off ctest "${ctest_args[@]}"
echo "== arm64 under qemu-aarch64, drawing on (llvmpipe): the engine's drawing tests ==" >&2
ctest "${ctest_args[@]}" -L "^test_engine_(render|scene|core|widgets)$"
