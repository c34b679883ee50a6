#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, when missing.
# With the argument "windows": those of the Windows build, its installer and its tests under
# Wine instead (scripts/windows-test.sh); a failure there is the caller's to judge.
# With "screenshot": the X server and tools scripts/screenshot.sh uses besides the build's.
# With "atspi": those and what scripts/atspi-check.sh reads the wizard with.
set -euo pipefail

if [ "${1:-}" = "screenshot" ]; then
  packages=(xvfb x11-utils imagemagick)
elif [ "${1:-}" = "atspi" ]; then
  packages=(xvfb x11-utils imagemagick dbus at-spi2-core python3-pyatspi)
elif [ "${1:-}" = "windows" ]; then
  packages=(
    g++-mingw-w64-x86-64-posix googletest
    python3
    wine wine64
    zip unzip ccache
    wixl msitools librsvg2-bin osslsigncode openssl
  )
else
  packages=(
    build-essential cmake ninja-build pkg-config
    clang libclang-rt-14-dev
    qt6-base-dev libgl-dev qt6-svg-dev libqt6svg6
    libgtest-dev libgmock-dev libbenchmark-dev
    libmodbus-dev libudev-dev libssl-dev
    mbpoll
    scdoc librsvg2-bin desktop-file-utils man-db file
    lintian devscripts shared-mime-info xdg-utils libfile-mimeinfo-perl
    python3
    ser2net
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
