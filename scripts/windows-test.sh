#!/usr/bin/env bash
# Builds the Windows programs and runs their tests under Wine (scripts/test.sh runs it).
# The cross-built unit tests, then the Windows programs (the wizard driven
# through its windows) against the Linux simulated device and the libmodbus
# test server, each reached through a com<n> link of Wine's dosdevices, then
# TLS (Schannel) against ser2net's ssl accepters, then the zip and the installer as they ship (hardened, signed with a throw-away
# certificate and verified), then the installer under Wine. When the cross
# compiler or Wine cannot be installed, the step says so and is skipped;
# nothing fails.
#
#   scripts/windows-test.sh [LINUX_BUILD_DIR]   (default build-test; its
#   quillon-devsim, quillon-modbus and quillon-modbus-testserver are used and
#   built there when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/windows-build.sh
source scripts/lib/linux-build.sh
source scripts/lib/wine-prefix.sh

skip() {
  echo "windows-test: SKIPPED: $*"
  exit 0
}

bash scripts/deps.sh windows || skip "the mingw-w64 cross compiler or Wine could not be installed"
for tool in x86_64-w64-mingw32-g++-posix wine wineboot wixl msibuild msiextract rsvg-convert python3 \
  osslsigncode openssl unzip x86_64-w64-mingw32-objdump; do
  command -v "$tool" >/dev/null || skip "$tool is not available"
done

linux_build=${1:-build-test}
win_build=build-win

echo "== Windows build (mingw-w64, static)"
configure_windows_build "$win_build" -DQUILLON_WERROR=ON
cmake --build "$win_build" -j2 --target quillon-cli quillon-modbus quillon quillon_tests_windows quillon_wizard_tests
linux_programs "$linux_build" quillon-devsim quillon-modbus quillon-modbus-testserver sample_firmware

# Wine in its own prefix inside the build folder, without a display.
unset DISPLAY
wine_prefix "$win_build/wine-prefix"
# One server for the whole step, its object dumps kept out of the test log.
wineserver -k >/dev/null 2>&1 || true
wineserver -p 2>"$win_build/wineserver.log"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

echo "== Unit tests (quillon_tests_windows.exe)"
wine "$win_build/quillon_tests_windows.exe" --gtest_brief=1

# Each step in a shell of its own: their names and checks stay apart.
(source scripts/lib/windows-e2e.sh "$linux_build" "$win_build")
(source scripts/lib/windows-tls-test.sh "$linux_build" "$win_build")

# From here on what ships is signed, as a release is, with a throw-away certificate.
source scripts/lib/test-signer.sh
test_authority_dir="$win_build/test-signer"
rm -rf "$test_authority_dir"
make_test_signer "$test_authority_dir"
(source scripts/lib/windows-shipped-test.sh "$linux_build" "$win_build")
(source scripts/lib/windows-msi-test.sh "$linux_build" "$win_build")
