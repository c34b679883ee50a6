#!/usr/bin/env bash
# Takes the documentation's picture of the wizard's update page.
# The page after the wizard has programmed the sample firmware into the
# simulated device, on a private X server (Xvfb).
#   bash scripts/screenshot.sh [out.png] [scale] [verbose-failure]
# scale 2 shows the wizard as on a 200 % screen (QT_SCALE_FACTOR);
# verbose-failure shows a run with -v that the device fails, log and picture.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/images/wizard-update-page.png}"
scale="${2:-1}"
outcome="${3:-success}"
case $outcome in
  success) device=() wizard=() verdict="has now been upgraded" ;;
  verbose-failure) device=(--final-status 9A) wizard=(-v) verdict="Unable to program the KT control." ;;
  *) echo "unknown outcome '$outcome'" >&2; exit 2 ;;
esac

source scripts/lib/linux-build.sh
source scripts/lib/devsim.sh

bash scripts/deps.sh
bash scripts/deps.sh screenshot
release_build quillon quillon-devsim sample_firmware

source scripts/lib/private-x.sh

start_devsim build --product 5 --expect build/sample.ktc --pace "${device[@]}"
pids+=("$devsim_pid")

# Settings in the scratch folder: the picture must not depend on earlier runs.
XDG_CONFIG_HOME="$work/config" QT_SCALE_FACTOR="$scale" QUILLON_COM5="$devsim_port" \
  ./build/quillon -p5 -fbuild/sample.ktc "${wizard[@]}" --verbose="$work/verbose.log" &
pids+=($!)

for _ in $(seq 1 600); do
  grep -qF "$verdict" "$work/verbose.log" 2>/dev/null && break
  sleep 0.1
done
grep -qF "$verdict" "$work/verbose.log" || { echo "the run did not end with \"$verdict\"" >&2; exit 1; }
sleep 0.5  # the Exit button is enabled just after the verdict
picture_of_wizard "$out"
