#!/usr/bin/env bash
# The demo: builds the programs and programs a sample firmware into a simulated device.
# The generated sample firmware goes in with the console loader; the
# device's summary ends the output.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/linux-build.sh
source scripts/lib/devsim.sh

bash scripts/deps.sh
release_build

./build/quillon-cli --info ./build/sample.ktc

start_devsim build --product 5 --expect build/sample.ktc --pace
trap 'kill "$devsim_pid" 2>/dev/null || true' EXIT
echo "Simulated device on $devsim_port"

set +e
QUILLON_COM5="$devsim_port" ./build/quillon-cli -p5 -fbuild/sample.ktc --closeafter=30
status=$?
set -e

# After a success the device ends by itself; otherwise it would wait for its own timeout.
if [ "$status" -eq 0 ]; then summary=$(devsim_summary); else summary=$(stopped_devsim_summary); fi
[ -z "$summary" ] || echo "Device summary: $summary"
exit "$status"
