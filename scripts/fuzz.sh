#!/usr/bin/env bash
# A short fuzz run of the firmware reader (libFuzzer with address and
# undefined-behaviour sanitizers): any crash, hang, leak or allocation beyond
# the limits fails it. FUZZ_SECONDS sets the length (default 45).
set -euo pipefail
cd "$(dirname "$0")/.."

cxx="${FUZZ_CXX:-$(command -v clang++-14 || command -v clang++ || true)}"
if [ -z "$cxx" ]; then
  echo "fuzz.sh: clang++ is not installed; skipping the fuzz run"
  exit 0
fi

out=build-fuzz
mkdir -p "$out/corpus"
probe="$out/probe.cpp"
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe"
if ! "$cxx" -fsanitize=fuzzer "$probe" -o "$out/probe" 2>/dev/null; then
  echo "fuzz.sh: $cxx has no libFuzzer runtime; skipping the fuzz run"
  exit 0
fi

"$cxx" -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I. tests/fuzz/FirmwareReaderFuzz.cpp core/FirmwareFile.cpp core/Crc16.cpp \
  platform/ReadOnlyFile.cpp -o "$out/firmware-reader-fuzz"

# New inputs go to the build folder's corpus; the seeds in the tree stay as they are.
"$out/firmware-reader-fuzz" -max_total_time="${FUZZ_SECONDS:-45}" -timeout=5 \
  -rss_limit_mb=512 -malloc_limit_mb=64 -max_len=8192 -print_final_stats=1 \
  "$out/corpus" tests/fuzz/corpus
