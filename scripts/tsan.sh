#!/usr/bin/env bash
# Runs the tests of the primitives, the devices, the network stack, the serial
# port and the programming run under ThreadSanitizer. Built in their own build
# folder (only those targets): any data race, lock-order inversion or thread
# leak fails it.
set -euo pipefail
cd "$(dirname "$0")/.."

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
source scripts/lib/ccache.sh

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLON_TSAN=ON -DQUILLON_SANITIZE=OFF \
  -DQUILLON_WERROR="$werror" -DQUILLON_BENCH=OFF "${launcher[@]}" >/dev/null
targets=(quillon_tests_platform quillon_tests_device quillon_tests_network quillon_tests_serial quillon_tests_programmer)
cmake --build build-tsan -j2 --target "${targets[@]}"

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
for test in "${targets[@]}"; do
  echo "tsan.sh: $test"
  "build-tsan/$test"
done
