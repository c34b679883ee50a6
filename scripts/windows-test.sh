#!/usr/bin/env bash
# The Windows build and its tests under Wine: the cross-built unit tests, then
# the Windows programs (the wizard driven through its windows) against the
# Linux simulated device and the libmodbus test server, each reached through
# a com<n> link of Wine's dosdevices, then the installer.
# When the cross compiler or Wine cannot be installed, the step says so and is
# skipped; nothing fails.
#
#   scripts/windows-test.sh [LINUX_BUILD_DIR]   (default build-test; its
#   quillon-devsim, quillon-modbus and quillon-modbus-testserver are used and
#   built there when missing)
set -euo pipefail
cd "$(dirname "$0")/.."

skip() {
  echo "windows-test: SKIPPED: $*"
  exit 0
}

bash scripts/deps.sh windows || skip "the mingw-w64 cross compiler or Wine could not be installed"
for tool in x86_64-w64-mingw32-g++-posix wine wineboot wixl msibuild rsvg-convert python3; do
  command -v "$tool" >/dev/null || skip "$tool is not available"
done

linux_build=${1:-build-test}
win_build=build-win
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

echo "== Windows build (mingw-w64, static)"
cmake -S . -B "$win_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64-posix.cmake \
  -DCMAKE_BUILD_TYPE=Release -DQUILLON_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build "$win_build" -j2 --target quillon-cli quillon-modbus quillon quillon_tests_windows quillon_wizard_tests

if [ ! -x "$linux_build/quillon-devsim" ] || [ ! -x "$linux_build/quillon-modbus-testserver" ] ||
   [ ! -x "$linux_build/quillon-modbus" ] || [ ! -f "$linux_build/sample.ktc" ]; then
  cmake -S . -B "$linux_build" -G Ninja >/dev/null
  cmake --build "$linux_build" -j2 --target quillon-devsim quillon-modbus quillon-modbus-testserver sample_firmware
fi

# Wine: its own prefix inside the build folder, quiet, no installer dialogs,
# and no menu entries or file types of the installed programs on this
# machine's desktop.
export WINEPREFIX="$PWD/$win_build/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "== Wine prefix"
  wineboot -i >/dev/null 2>&1
fi
# One server for the whole step, its object dumps kept out of the test log.
wineserver -k >/dev/null 2>&1 || true
wineserver -p 2>"$win_build/wineserver.log"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

echo "== Unit tests (quillon_tests_windows.exe)"
wine "$win_build/quillon_tests_windows.exe" --gtest_brief=1

bash scripts/lib/windows-e2e.sh "$linux_build" "$win_build"
bash scripts/lib/windows-msi-test.sh "$linux_build" "$win_build"
