#!/usr/bin/env bash
# Installs the Debian packages the project needs (only the missing ones), in parts:
#   setup.sh play   what building the runner and playing need (scripts/play.sh)
#   setup.sh test   that and what the tests, benchmarks and fuzzers add (scripts/test.sh)
# Needed versions: CMake 3.25 or later and a C++20 compiler (GCC 12 or Clang 14, Debian 12's).
# A part of its own (another platform's toolchain) is one more array and one more case below.
set -euo pipefail

part="${1:-test}"

# Building and playing.
play_packages=(
  build-essential        # the C++20 compiler (GCC 12) and make
  cmake                  # the build (3.25 or later)
  ninja-build            # the generator the scripts use
  pkg-config             # finds the libraries below
  libsdl2-dev            # the window, input and the GL context
  libsdl2-mixer-dev      # sound effects and music (MP3)
  libasound2-dev         # ALSA: its error lines routed to our log
  libegl-dev libgles-dev # drawing: EGL and OpenGL ES 2, also headless
  libegl-mesa0           # Mesa's EGL: headless drawing without a display
  libgl1-mesa-dri        # Mesa's software renderer (llvmpipe)
  libpng-dev zlib1g-dev  # PNG images: the art set, screenshots
  libdeflate-dev         # the fast decode of the art set's PNGs (optional: libpng alone without it)
  libfreetype-dev        # text: glyphs
  libfontconfig-dev      # text: finding the fonts
  fonts-dejavu-core      # the fallback font
  fonts-comic-neue       # the art set's playful font
  libsqlite3-dev         # the saved progress
  libpugixml-dev         # particle files (XML plists)
  libcairo2-dev          # the art generator's drawing
  libmp3lame-dev         # the art generator's sounds (MP3)
  espeak-ng              # the art generator's spoken praise (the art set is the same everywhere)
  xdg-utils              # opening store pages in the browser from the window
)

# What testing adds.
test_packages=(
  libgtest-dev libgmock-dev # the tests (GoogleTest)
  libbenchmark-dev          # the benchmarks (Google Benchmark), built by scripts/test.sh
  openjdk-17-jdk-headless   # jni.h for the module library; the module's JVM test (javac, java)
  clang libclang-rt-14-dev  # the fuzzers (libFuzzer) and llvm-symbolizer for sanitizer reports
  clang-format              # formatting with the repository's .clang-format
  xvfb xauth                # the window test on a virtual X display
)

case "$part" in
  play) packages=("${play_packages[@]}") ;;
  test) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: scripts/setup.sh [play | test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
echo "setup: installing ${missing[*]}" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
