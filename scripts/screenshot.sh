#!/usr/bin/env bash
# Takes a picture of the wizard's update page after it has programmed the
# sample firmware into the simulated device, on a private X server (Xvfb).
#   bash scripts/screenshot.sh [out.png] [scale]
# scale 2 shows the wizard as on a 200 % screen (QT_SCALE_FACTOR).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/wizard-update-page.png}"
scale="${2:-1}"

bash scripts/deps.sh
bash scripts/deps.sh screenshot
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLON_TESTS=OFF >/dev/null
cmake --build build -j2 --target quillon quillon-devsim sample_firmware

source scripts/lib/private-x.sh

exec {devsim_out}< <(exec ./build/quillon-devsim --product 5 --expect build/sample.ktc --pace)
pids+=($!)
read -r -t 10 port <&"$devsim_out"

# Settings in the scratch folder: the picture must not depend on earlier runs.
XDG_CONFIG_HOME="$work/config" QT_SCALE_FACTOR="$scale" QUILLON_COM5="$port" \
  ./build/quillon -p5 -fbuild/sample.ktc --verbose="$work/verbose.log" &
pids+=($!)

for _ in $(seq 1 600); do
  grep -q "has now been upgraded" "$work/verbose.log" 2>/dev/null && break
  sleep 0.1
done
grep -q "has now been upgraded" "$work/verbose.log" || { echo "the run did not succeed" >&2; exit 1; }
sleep 0.5  # the Exit button is enabled just after the verdict

window=$(xwininfo -root -children | awk '/\("quillon" "quillon"\)/ {print $1}' | tail -1)
mkdir -p "$(dirname "$out")"
import -window "$window" "$out"
echo "Wrote $out"
