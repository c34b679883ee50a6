#pragma once
#include <cstddef>
#include <cstdint>

namespace quillon {

// CRC-16/MODBUS with its bytes swapped: the result's high byte is the byte sent
// first (01 05 00 FF FF 00 gives 0xBC0A, sent BC then 0A).
uint16_t ModbusCrc16(const uint8_t* data, size_t length);

// Modbus ASCII LRC: two's complement of the 8-bit sum.
uint8_t ModbusLrc(const uint8_t* data, size_t length);

}  // namespace quillon
