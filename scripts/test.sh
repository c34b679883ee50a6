#!/usr/bin/env bash
# Builds everything and runs every test (the README's second command, and CI's).
# The build has the sanitizers on; after its tests come the shipped package's
# hardening check, the Windows build's
# tests under Wine, the port and run tests again under ThreadSanitizer, and
# short fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DQUILLON_SANITIZE=ON -DQUILLON_WERROR="$werror" -DQUILLON_BENCH=OFF
cmake --build build-test -j2

export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-test --output-on-failure -j2 --timeout 300

# The package as it ships: optimised, so its programs must be fortified too.
bash scripts/package.sh
bash tests/package/check-hardening.sh "$(ls build/quillon_*.deb | head -1)" fortified

# The Windows build and its tests under Wine; skipped with a note where the
# cross compiler or Wine cannot be installed.
bash scripts/windows-test.sh build-test

bash scripts/tsan.sh
bash scripts/fuzz.sh
