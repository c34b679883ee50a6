#!/usr/bin/env bash
# The main job: build the programs, then program a generated sample firmware
# into the simulated device with the console loader.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLON_TESTS=OFF
cmake --build build -j2

./build/quillon-cli --info ./build/sample.ktc
