#!/usr/bin/env bash
# Takes the documentation's pictures of the Windows wizard (under Wine).
# Every page, the update page after it has programmed the sample firmware
# into the simulated device, a failed run with -v and the update page
# searching on a port with nothing behind it, at 96 and at 192 dots per inch
# (Wine's LogPixels), on a private X server (Xvfb). They land in
# docs/images/windows-<page>-<dpi>.png.
#   bash scripts/windows-screenshot.sh [LINUX_BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/windows-build.sh
source scripts/lib/linux-build.sh
source scripts/lib/wine-prefix.sh
source scripts/lib/devsim.sh
linux_build=${1:-build}

bash scripts/deps.sh windows
bash scripts/deps.sh screenshot
configure_windows_build build-win
cmake --build build-win -j2 --target quillon quillon_wizard_tests
linux_programs "$linux_build" quillon-devsim sample_firmware

source scripts/lib/private-x.sh
# Wine's processes go before the X server they draw on.
trap 'wineserver -k >/dev/null 2>&1 || true; cleanup' EXIT

# A prefix of its own: the tests' prefix runs without a display driver.
wine_prefix build-win/wine-screenshots
cp "$linux_build/sample.ktc" "$work/sample.ktc"
sample_win=$(winepath -w "$work/sample.ktc" 2>/dev/null)
mkdir -p docs/images

for dpi in 96 192; do
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  wineserver -w
  start_devsim "$linux_build" --link "$WINEPREFIX/dosdevices/com5" --product 5 --expect "$work/sample.ktc"
  pids+=("$devsim_pid")
  good_device=$devsim_pid
  # A device that ends the run with a failure status.
  start_devsim "$linux_build" --link "$WINEPREFIX/dosdevices/com6" --product 5 --expect "$work/sample.ktc" \
    --final-status 9A
  pids+=("$devsim_pid")
  mkdir -p "$work/$dpi"
  # A Wine desktop of its own draws the window's frame and title as Windows would.
  # Nothing behind COM8: the Connect page names the port that will not open.
  rm -f "$WINEPREFIX/dosdevices/com8"
  QUILLON_TOUR_DIR=$(winepath -w "$work/$dpi" 2>/dev/null) QUILLON_TEST_PORT=5 QUILLON_TEST_FAILING_PORT=6 \
    QUILLON_TEST_MISSING_PORT=8 QUILLON_TEST_SAMPLE="$sample_win" \
    wine explorer "/desktop=quillon$dpi,1200x900" build-win/quillon_wizard_tests.exe \
    --gtest_filter=WizardTourTest.* --gtest_brief=1
  kill "$good_device" "$devsim_pid" 2>/dev/null || true
  wineserver -k >/dev/null 2>&1 || true
  for page in warnings welcome file port update verbose-failure missing-port; do
    python3 scripts/lib/bmp2png.py "$work/$dpi/$page.bmp" "docs/images/windows-$page-$dpi.png"
  done
done
ls -l docs/images/windows-*.png
