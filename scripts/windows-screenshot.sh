#!/usr/bin/env bash
# Pictures of the Windows wizard under Wine on a private X server (Xvfb):
# every page and the update page after it has programmed the sample firmware
# into the simulated device, at 96 and at 192 dots per inch (Wine's
# LogPixels). They land in docs/windows-<page>-<dpi>.png.
#   bash scripts/windows-screenshot.sh [LINUX_BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build=${1:-build}

bash scripts/deps.sh windows
bash scripts/deps.sh screenshot
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64-posix.cmake \
  -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build build-win -j2 --target quillon quillon_wizard_tests
if [ ! -x "$linux_build/quillon-devsim" ] || [ ! -f "$linux_build/sample.ktc" ]; then
  cmake -S . -B "$linux_build" -G Ninja >/dev/null
  cmake --build "$linux_build" -j2 --target quillon-devsim sample_firmware
fi

source scripts/lib/private-x.sh
# Wine's processes go before the X server they draw on.
trap 'wineserver -k >/dev/null 2>&1 || true; cleanup' EXIT

# A prefix of its own: the tests' prefix runs without a display driver.
export WINEPREFIX="$PWD/build-win/wine-screenshots"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
[ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1
cp "$linux_build/sample.ktc" "$work/sample.ktc"
sample_win=$(winepath -w "$work/sample.ktc" 2>/dev/null)
mkdir -p docs

for dpi in 96 192; do
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  wineserver -w
  exec {devsim_out}< <(exec "$linux_build/quillon-devsim" --link "$WINEPREFIX/dosdevices/com5" \
    --product 5 --expect "$work/sample.ktc")
  devsim=$!
  pids+=("$devsim")
  read -r -t 10 _ <&"$devsim_out"
  mkdir -p "$work/$dpi"
  # A Wine desktop of its own draws the window's frame and title as Windows would.
  QUILLON_TOUR_DIR=$(winepath -w "$work/$dpi" 2>/dev/null) QUILLON_TEST_PORT=5 QUILLON_TEST_SAMPLE="$sample_win" \
    wine explorer "/desktop=quillon$dpi,1200x900" build-win/quillon_wizard_tests.exe \
    --gtest_filter=WizardTourTest.* --gtest_brief=1
  kill "$devsim" 2>/dev/null || true
  wineserver -k >/dev/null 2>&1 || true
  for page in warnings welcome file port update; do
    python3 scripts/lib/bmp2png.py "$work/$dpi/$page.bmp" "docs/windows-$page-$dpi.png"
  done
done
ls -l docs/windows-*.png
