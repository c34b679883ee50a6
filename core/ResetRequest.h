#pragma once
#include <cstdint>
#include <vector>

namespace quillon {

// The 8-byte Modbus RTU request of -r: write single coil 0x00FF on (0xFF00)
// at the given device address, CRC appended low byte first.
void BuildResetRequest(uint8_t address, std::vector<uint8_t>& request);

}  // namespace quillon
