#!/usr/bin/env bash
# Builds the Windows programs (mingw-w64, static) and packs them with a short
# read-me into build-win/quillon-<version>-windows-x64.zip, ready to hand over.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh windows
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64-posix.cmake \
  -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build build-win -j2 --target quillon quillon-cli quillon-modbus

version=$(sed -n 's/^project(Quillon VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name="quillon-$version-windows-x64"
stage="build-win/$name"
rm -rf "$stage" "build-win/$name.zip"
mkdir -p "$stage"
for program in quillon quillon-cli quillon-modbus; do
  x86_64-w64-mingw32-strip -o "$stage/$program.exe" "build-win/$program.exe"
done
# Notepad on older Windows wants CR LF line ends.
sed 's/$/\r/' data/windows/README.txt >"$stage/README.txt"
(cd build-win && zip -q -9 -r "$name.zip" "$name")
ls -l "build-win/$name.zip"
unzip -l "build-win/$name.zip"
