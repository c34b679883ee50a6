#!/usr/bin/env bash
# The full soak: programs 1,000 simulated devices in a row in one process.
# Through the library (a new CProgrammingThread per run; the devices answer
# with errors and now and then not at all), in an optimised build without
# sanitizers; prints the descriptors, threads and resident memory after the
# tenth and the last run. Usage: scripts/soak.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build-soak -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_SANITIZE=OFF -DQUILLON_BENCH=OFF >/dev/null
cmake --build build-soak -j2 --target quillon_tests_soak quillon-devsim
QUILLON_SOAK_RUNS="${1:-1000}" build-soak/quillon_tests_soak
