#!/usr/bin/env bash
# Measures the speed and footprint of the programming run (asserts nothing).
# Builds the programs optimised (Release, no sanitizers) into build/ and runs
# the benchmark of the programming run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLON_SANITIZE=OFF -DQUILLON_BENCH=ON
cmake --build build -j2 --target quillon-bench quillon-cli quillon-devsim

./build/quillon-bench "$@"
