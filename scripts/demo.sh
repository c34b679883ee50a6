#!/usr/bin/env bash
# The main job: build the programs, then program a generated sample firmware
# into the simulated device with the console loader.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLON_TESTS=OFF
cmake --build build -j2

./build/quillon-cli --info ./build/sample.ktc

# The simulated device prints its port first and a JSON summary when it ends.
# Its output stays readable on this descriptor even after it has exited.
exec {devsim_out}< <(exec ./build/quillon-devsim --product 5 --expect build/sample.ktc --pace)
devsim_pid=$!
trap 'kill "$devsim_pid" 2>/dev/null || true' EXIT
read -r -t 10 port <&"$devsim_out"
echo "Simulated device on $port"

set +e
QUILLON_COM5="$port" ./build/quillon-cli -p5 -fbuild/sample.ktc --closeafter=30
status=$?
set -e

# After a success the device ends by itself; otherwise it would wait for its own timeout.
[ "$status" -eq 0 ] || kill -TERM "$devsim_pid" 2>/dev/null || true
if read -r -t 10 summary <&"$devsim_out"; then
  echo "Device summary: $summary"
fi
wait "$devsim_pid" 2>/dev/null || true
exit "$status"
