#include "core/Crc16.h"

namespace quillon {

// The augmented form: message bits are shifted into the register and sixteen
// zero bits flush it at the end; equal to the direct CRC-16/XMODEM.
uint16_t CalcCrc16(const uint8_t* data, size_t length)
{
    uint32_t reg = 0;
    auto shiftIn = [&reg](uint32_t bit) {
        const bool top = (reg & 0x8000u) != 0;
        reg = ((reg << 1) | bit) & 0xFFFFu;
        if (top) {
            reg ^= 0x1021u;
        }
    };
    for (size_t i = 0; i < length; ++i) {
        for (int b = 7; b >= 0; --b) {
            shiftIn((data[i] >> b) & 1u);
        }
    }
    for (int i = 0; i < 16; ++i) {
        shiftIn(0);
    }
    return static_cast<uint16_t>(reg);
}

}  // namespace quillon
