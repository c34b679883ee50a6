#!/usr/bin/env bash
# Builds everything with the sanitizers on and runs every test, then a short
# fuzz run of the firmware reader.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DQUILLON_SANITIZE=ON -DQUILLON_WERROR="$werror" -DQUILLON_BENCH=OFF
cmake --build build-test -j2

export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-test --output-on-failure -j2 --timeout 300

bash scripts/fuzz.sh
