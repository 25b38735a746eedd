#!/usr/bin/env bash
# The README's tour played by the desktop runner and by velvet-web in the same run, alternately,
# RUNS times each (3): the median wall time of each and their ratio; with --draw-every-frame too
# (every frame drawn: the browser's WebGL on SwiftShader against the desktop's GL).
#   bench/web/tour_bench.sh [RUNS] [DESKTOP_BUILD (build)]
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-3}
desktop=${2:-build}/apps/velvet/velvet
web=build-web/velvet-web
tour=$PWD/apps/velvet/scripts/tour.txt
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
time_run() {  # time_run EXE ARGS...: seconds of wall time, in a fresh folder
  local dir
  dir=$(mktemp -d)
  local start end
  start=$(date +%s.%N)
  (cd "$dir" && "$@" --data-dir "$dir/data" --seed 1 --script "$tour" >/dev/null 2>&1)
  end=$(date +%s.%N)
  rm -rf "$dir"
  echo "$end - $start" | bc
}
for mode in "" --draw-every-frame; do
  d=() w=()
  for _ in $(seq "$runs"); do
    d+=("$(time_run "$PWD/$desktop" --headless $mode)")
    w+=("$(time_run "$PWD/$web" $mode)")
  done
  dm=$(printf '%s\n' "${d[@]}" | median)
  wm=$(printf '%s\n' "${w[@]}" | median)
  printf 'tour%s: desktop %.2f s, velvet-web %.2f s (%.1fx); runs: desktop %s, web %s\n' \
    "${mode:+ $mode}" "$dm" "$wm" "$(echo "$wm / $dm" | bc -l)" "${d[*]}" "${w[*]}"
done
