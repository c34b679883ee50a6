#!/usr/bin/env bash
# Builds the Windows programs and packs them into a zip, ready to hand over.
# build-win/quillon-<version>-windows-x64.zip: the programs (mingw-w64,
# static, signed when a certificate is given: QUILLON_SIGN_PKCS12, see
# scripts/lib/windows-sign.sh) with a short read-me.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/windows-stage.sh
rm -f "build-win/$name.zip"
(cd build-win && zip -q -9 -r "$name.zip" "$name")
ls -l "build-win/$name.zip"
unzip -l "build-win/$name.zip"
