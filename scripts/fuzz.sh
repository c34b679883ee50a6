#!/usr/bin/env bash
# Fuzzes the readers of outside input for a short while (scripts/test.sh runs it).
# libFuzzer with address and undefined-behaviour sanitizers, on the firmware
# reader, the Modbus reply decoding of every request in both framings, the
# option parser on raw command lines and the Telnet and COM-PORT-OPTION
# decoder of network ports: any crash, hang, leak or allocation beyond the
# limits fails it. FUZZ_SECONDS sets each target's length (default 30);
# scripts/fuzz-long.sh runs them longer.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

cxx="${FUZZ_CXX:-$(command -v clang++-14 || command -v clang++ || true)}"
if [ -z "$cxx" ]; then
  echo "fuzz.sh: clang++ is not installed; skipping the fuzz run"
  exit 0
fi

out="$root/build-fuzz"
mkdir -p "$out"
probe="$out/probe.cpp"
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe"
if ! "$cxx" -fsanitize=fuzzer "$probe" -o "$out/probe" 2>/dev/null; then
  echo "fuzz.sh: $cxx has no libFuzzer runtime; skipping the fuzz run"
  exit 0
fi

build() {  # name sources...
  local name="$1"
  shift
  "$cxx" -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root" "$@" -o "$out/$name"
}

# run name max_len seed-folder: new inputs go to the build folder's corpus,
# the seeds in the tree stay as they are. Paths are absolute: a target may
# work in a folder of its own.
run() {
  local name="$1" max_len="$2" seeds="$3"
  mkdir -p "$out/corpus-$name"
  echo "fuzz.sh: $name for ${FUZZ_SECONDS:-30} s"
  "$out/$name" -max_total_time="${FUZZ_SECONDS:-30}" -timeout=5 -rss_limit_mb=1024 -malloc_limit_mb=64 \
    -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$out/$name-" \
    "$out/corpus-$name" "$root/$seeds"
}

# Reading a file, as the reader and the option parser do.
file_parts=(platform/ReadOnlyFile.cpp platform/posix/ReadOnlyFile.cpp platform/posix/SystemError.cpp)
# The serial device, which the Modbus framings read replies from.
serial_device_parts=(device/SerialDevice.cpp platform/Deadline.cpp platform/posix/SystemError.cpp)

build firmware-reader-fuzz tests/fuzz/FirmwareReaderFuzz.cpp core/FirmwareFile.cpp core/Crc16.cpp "${file_parts[@]}"
build modbus-reply-fuzz tests/fuzz/ModbusReplyFuzz.cpp modbus/Modbus.cpp modbus/RtuFraming.cpp \
  modbus/AsciiFraming.cpp modbus/FrameDump.cpp modbus/ModbusCrc.cpp modbus/ModbusException.cpp \
  modbus/ModbusStatus.cpp "${serial_device_parts[@]}" \
  platform/Clock.cpp platform/posix/LocalTime.cpp
build option-parser-fuzz tests/fuzz/OptionParserFuzz.cpp core/OptionParser.cpp core/CommandLineSplit.cpp \
  core/NumberReaders.cpp core/ResetRequest.cpp core/Usage.cpp core/ProgramOptions.cpp core/MessageBox.cpp \
  platform/CommandLineText.cpp platform/posix/CommandLineText.cpp modbus/ModbusCrc.cpp "${file_parts[@]}"
build telnet-comport-fuzz tests/fuzz/TelnetComPortFuzz.cpp network/TelnetComPort.cpp

run firmware-reader-fuzz 8192 tests/fuzz/reader-corpus
run modbus-reply-fuzz 4096 tests/fuzz/modbus-corpus
run option-parser-fuzz 1024 tests/fuzz/option-corpus
run telnet-comport-fuzz 4096 tests/fuzz/telnet-corpus
