#!/usr/bin/env bash
# Runs the chaos check over thousands of seeds, more than scripts/test.sh runs.
# The real quillon-cli against quillon-devsim --chaos SEED, every verdict
# checked against the device's own summary.
# Usage: scripts/chaos.sh [COUNT] [FIRST]  (default: 3000 seeds from 1000)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLON_SANITIZE=ON -DQUILLON_BENCH=OFF >/dev/null
cmake --build build-test -j2 --target quillon-cli quillon-devsim quillon_tests_e2e

export QUILLON_CHAOS_COUNT="${1:-3000}"
export QUILLON_CHAOS_FIRST="${2:-1000}"
log="build-test/chaos.log"
set +e
ctest --test-dir build-test -R 'ChaosRuns' -j2 --output-on-failure -V --timeout 7200 >"$log" 2>&1
status=$?
set -e
# ctest repeats a failed test's output; each line counts once.
grep -E 'chaos seeds|Failure|seed [0-9]+:' "$log" | sed 's/^[0-9]*: //' | sort -u
awk '/chaos seeds/ { runs += $4; ok += $6; failed += $8 }
     END { printf "chaos: %d runs, %d programmed (exit 0), %d failed (exit 127)\n", runs, ok, failed }' \
  <(grep 'chaos seeds' "$log" | sed 's/^[0-9]*: //' | sort -u | tr -d ',;')
[ "$status" -eq 0 ] && echo "chaos: every verdict agrees with the device" || echo "chaos: disagreements, see $log"
exit "$status"
