#!/usr/bin/env bash
# Sets up, builds and plays the game: in a window when a display can be reached, otherwise a
# scripted headless tour that writes screenshots into out/tour/. Builds the runner in build/,
# the Release tree scripts/test.sh shares (scripts/release-tree.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/release-tree.sh

bash scripts/setup.sh play
cmake --preset release >/dev/null
cmake --build "$release_build" -j "$(nproc)" --target velvet
velvet="$release_build/apps/velvet/velvet"
# The runner decides whether a display can be reached (and says why not, in one line).
if [ -z "${CI:-}" ] && "$velvet" --probe-display; then
  exec "$velvet" "$@"
fi
echo "play: running the headless tour instead; it prints each scene it reaches and, at the" \
  "contest, the host calls the game made on the way (AdMob's set-up, the full-screen ads)" >&2
mkdir -p out/tour
"$velvet" --headless --data-dir out/tour/data --seed 1 --script apps/velvet/scripts/tour.txt "$@"
shots=$(find out/tour -maxdepth 1 -name '*.png' | wc -l)
echo "play: $shots screenshots of the tour are in $PWD/out/tour/ (the saved game in out/tour/data/)"
