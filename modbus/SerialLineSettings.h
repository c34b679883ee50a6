#pragma once
#include <cstdint>
#include <termios.h>

namespace quillon {

// Line settings in the Win32 DCB codes the Modbus master keeps.
struct SerialLineSettings {
    uint32_t baudRate = 9600;
    uint8_t dataBits = 8;
    uint8_t parity = 0;       // 0 none, 1 odd, 2 even, 3 mark, 4 space
    uint8_t stopBits = 0;     // 0 one, 1 one and a half, 2 two
    uint8_t flowControl = 0;  // bit 0 DSR/DTR, bit 1 CTS/RTS, bit 2 XON/XOFF, bit 3 RTS off
};

constexpr uint8_t FLOW_CTS_RTS = 0x02;
constexpr uint8_t FLOW_XON_XOFF = 0x04;
constexpr uint8_t FLOW_RTS_OFF = 0x08;

// Fills a raw termios from the settings; false when a value has no termios
// form (data bits outside 5..8, unknown parity or stop-bits code, a baud rate
// outside the POSIX list).
bool BuildTermios(const SerialLineSettings& settings, termios& tio);

// Whether RTS is to be raised once the line is set (DTR always is).
bool WantsRtsOn(const SerialLineSettings& settings);

}  // namespace quillon
