#!/usr/bin/env bash
# Sets up, builds and plays the game: in a window when a display is available, otherwise a
# scripted headless tour that writes screenshots into out/tour/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target velvet
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
  exec build/apps/velvet/velvet "$@"
fi
echo "play: no display, running the headless tour (screenshots in out/tour/)" >&2
mkdir -p out/tour
exec build/apps/velvet/velvet --headless --data-dir out/tour/data --seed 1 \
  --script apps/velvet/scripts/tour.txt "$@"
