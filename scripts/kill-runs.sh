#!/usr/bin/env bash
# Long kill runs of the store, the first launch and play (beyond the short ones the tests make):
#   scripts/kill-runs.sh [ROUNDS] [SEED]     (defaults: 2000 rounds, seed from the clock)
# Needs a built tree (scripts/test.sh builds one into build/).
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-2000}"
seed="${2:-$(date +%s)}"
echo "kill runs: $rounds rounds, VE_KILL_SEED=$seed" >&2
export VE_KILL_ROUNDS="$rounds" VE_KILL_SEED="$seed"
build/tests/test_engine_platform --gtest_filter='*SurviveSigkill*'
build/tests/test_game_app --gtest_filter='*KilledFirstLaunch*'
build/tests/test_game_runner --gtest_filter='KillDuringPlay*'
