#!/usr/bin/env bash
# The tests of the primitives, the devices, the network stack, the serial
# port and the programming run, built with
# ThreadSanitizer in their own build folder (only those targets) and run:
# any data race, lock-order inversion or thread leak fails it.
set -euo pipefail
cd "$(dirname "$0")/.."

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLON_TSAN=ON -DQUILLON_SANITIZE=OFF \
  -DQUILLON_WERROR="$werror" -DQUILLON_BENCH=OFF "${launcher[@]}" >/dev/null
targets=(quillon_tests_platform quillon_tests_device quillon_tests_network quillon_tests_serial quillon_tests_programmer)
cmake --build build-tsan -j2 --target "${targets[@]}"

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
for test in "${targets[@]}"; do
  echo "tsan.sh: $test"
  "build-tsan/$test"
done
