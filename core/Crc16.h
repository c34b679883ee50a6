#pragma once
#include <cstddef>
#include <cstdint>

namespace quillon {

// CRC-16/XMODEM of a firmware record (polynomial 0x1021, start 0, unreflected).
uint16_t CalcCrc16(const uint8_t* data, size_t length);

}  // namespace quillon
