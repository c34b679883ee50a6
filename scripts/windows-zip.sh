#!/usr/bin/env bash
# Builds the Windows programs (mingw-w64, static) and packs them with a short
# read-me into build-win/quillon-<version>-windows-x64.zip, ready to hand over.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/windows-stage.sh
rm -f "build-win/$name.zip"
(cd build-win && zip -q -9 -r "$name.zip" "$name")
ls -l "build-win/$name.zip"
unzip -l "build-win/$name.zip"
