#pragma once
#include <cstdint>
#include <vector>

namespace quillon::test {

// The frame with its CRC-16/MODBUS appended (low byte of the standard value first).
std::vector<uint8_t> WithCrc(std::vector<uint8_t> frame);

// The bytes as an ASCII frame: ":", two upper-case hex characters per byte and
// for the LRC, CR LF.
std::vector<uint8_t> AsciiFrame(const std::vector<uint8_t>& bytes);

}  // namespace quillon::test
