#!/usr/bin/env bash
# Long monkey runs: scripts/monkey.sh [EVENTS] [FIRST_SEED] [SEEDS] (defaults 50000 events,
# seeds 1..8), each required to reach every scene. Needs a built tree (build/ from
# scripts/test.sh); a sanitizer tree works too: MONKEY=build-asan/tools/monkey/monkey.
set -euo pipefail
cd "$(dirname "$0")/.."
events="${1:-50000}"
first="${2:-1}"
count="${3:-8}"
monkey="${MONKEY:-build/tools/monkey/monkey}"
status=0
for ((seed = first; seed < first + count; ++seed)); do
  "$monkey" --seed "$seed" --events "$events" --all-scenes 2>/dev/null || status=1
done
exit "$status"
