#!/usr/bin/env bash
# Installs what the arm64 cross build and its emulated tests need (scripts/test.sh --arm64): the
# arm64 architecture in dpkg, Debian's cross toolchain, the :arm64 development packages of the
# libraries the build links, Mesa's arm64 drivers (llvmpipe) and the user-mode emulator. Only the
# missing ones; the native packages (and the art-set generator) come from scripts/setup.sh.
set -euo pipefail

packages=(
  crossbuild-essential-arm64 qemu-user-static
  libsqlite3-dev:arm64 libpng-dev:arm64 zlib1g-dev:arm64 libfreetype-dev:arm64
  libfontconfig-dev:arm64 libpugixml-dev:arm64
  # the fast PNG decode, so the emulated tests cover it as the desktop's do
  libdeflate-dev:arm64
  libegl-dev:arm64 libgles-dev:arm64 libegl-mesa0:arm64 libgl1-mesa-dri:arm64
  libgtest-dev:arm64 libgmock-dev:arm64
  # The engine's audio backend and desktop surface; libjack-jackd2-dev lets SDL2_mixer's
  # dependencies resolve for a second architecture.
  libsdl2-dev:arm64 libsdl2-mixer-dev:arm64 libjack-jackd2-dev:arm64
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup-arm64: need root or sudo" >&2; exit 1; }
  sudo="sudo"
fi

if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "setup-arm64: adding the arm64 architecture" >&2
  $sudo dpkg --add-architecture arm64
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup-arm64: installing ${missing[*]}" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >&2
