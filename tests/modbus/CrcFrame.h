#pragma once
#include <cstdint>
#include <vector>

namespace quillon::test {

// The frame with its CRC-16/MODBUS appended (low byte of the standard value first).
std::vector<uint8_t> WithCrc(std::vector<uint8_t> frame);

}  // namespace quillon::test
