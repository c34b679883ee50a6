#!/usr/bin/env bash
# Builds the Debian package build/quillon_<version>_<arch>.deb.
# The programs are built optimised into build/, the package made with cpack.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
source scripts/lib/ccache.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLON_SANITIZE=OFF -DQUILLON_TESTS=OFF -DQUILLON_BENCH=OFF "${launcher[@]}"
cmake --build build -j2
(cd build && cpack -G DEB)
ls -l build/quillon_*.deb
