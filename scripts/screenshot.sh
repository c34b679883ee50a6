#!/usr/bin/env bash
# Takes the documentation's pictures of the wizard's update page, on a
# private X server (Xvfb):
#   update           the page after the wizard has programmed the sample
#                    firmware into the simulated device (the default)
#   verbose-failure  a run with -v that the device fails: log and picture
#   missing-port     the page while the run searches on a port with nothing
#                    behind it, which the reason line names
#   bash scripts/screenshot.sh [out.png] [scale] [update|verbose-failure|missing-port]
# scale 2 shows the wizard as on a 200 % screen (QT_SCALE_FACTOR).
set -euo pipefail
cd "$(dirname "$0")/.."
scene="${3:-update}"
case "$scene" in
  update) default_out=docs/images/wizard-update-page.png device=() wizard=() verdict="has now been upgraded" ;;
  verbose-failure)
    default_out=docs/images/wizard-verbose-failure.png device=(--final-status 9A) wizard=(-v)
    verdict="Unable to program the KT control."
    ;;
  missing-port) default_out=docs/images/wizard-missing-port.png ;;
  *) echo "unknown picture: $scene (update, verbose-failure or missing-port)" >&2; exit 2 ;;
esac
out="${1:-$default_out}"
scale="${2:-1}"

source scripts/lib/linux-build.sh
source scripts/lib/devsim.sh

bash scripts/deps.sh
bash scripts/deps.sh screenshot
release_build quillon quillon-devsim sample_firmware

source scripts/lib/private-x.sh

# Settings in the scratch folder: the picture must not depend on earlier runs.
export XDG_CONFIG_HOME="$work/config" QT_SCALE_FACTOR="$scale"
if [ "$scene" != missing-port ]; then
  start_devsim build --product 5 --expect build/sample.ktc --pace "${device[@]}"
  pids+=("$devsim_pid")
  QUILLON_COM5="$devsim_port" ./build/quillon -p5 -fbuild/sample.ktc "${wizard[@]}" --verbose="$work/verbose.log" &
  pids+=($!)
  for _ in $(seq 1 600); do
    grep -qF "$verdict" "$work/verbose.log" 2>/dev/null && break
    sleep 0.1
  done
  grep -qF "$verdict" "$work/verbose.log" || { echo "the run did not end with \"$verdict\"" >&2; exit 1; }
  sleep 0.5  # the Exit button is enabled just after the verdict
else
  # COM33 is /dev/ttyUSB0, the first USB adapter, here not plugged in. Without
  # -v (or --verbose=) the page shows the reason line instead of the log.
  [ ! -e /dev/ttyUSB0 ] || { echo "this picture needs a machine without /dev/ttyUSB0" >&2; exit 1; }
  ./build/quillon -p33 -fbuild/sample.ktc &
  pids+=($!)
  for _ in $(seq 1 100); do
    xwininfo -root -children | grep -q '("quillon" "quillon")' && break
    sleep 0.1
  done
  sleep 2  # the first open has failed and its reason is drawn
fi
picture_of_wizard "$out"
