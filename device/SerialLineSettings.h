#pragma once
// A serial line in the codes of the Win32 DCB, which the loader and the Modbus
// master both speak; each system turns them into its own settings.

#include <cstdint>

namespace quillon {

struct SerialLineSettings {
    uint32_t baudRate = 9600;
    uint8_t dataBits = 8;
    uint8_t parity = 0;       // 0 none, 1 odd, 2 even, 3 mark, 4 space
    uint8_t stopBits = 0;     // 0 one, 1 one and a half, 2 two
    uint8_t flowControl = 0;  // FLOW_* bits
};

constexpr uint8_t PARITY_NONE = 0;
constexpr uint8_t PARITY_ODD = 1;
constexpr uint8_t PARITY_EVEN = 2;
constexpr uint8_t PARITY_MARK = 3;
constexpr uint8_t PARITY_SPACE = 4;

constexpr uint8_t STOP_BITS_ONE = 0;
constexpr uint8_t STOP_BITS_ONE_AND_HALF = 1;
constexpr uint8_t STOP_BITS_TWO = 2;

// DTR always goes up with the line. RTS goes up too unless FLOW_RTS_OFF is set
// without FLOW_CTS_RTS.
constexpr uint8_t FLOW_DSR_DTR = 0x01;   // DSR watched, DTR as handshake
constexpr uint8_t FLOW_CTS_RTS = 0x02;   // CTS watched, RTS as handshake
constexpr uint8_t FLOW_XON_XOFF = 0x04;  // both ways
constexpr uint8_t FLOW_RTS_OFF = 0x08;

// Whether RTS is to be raised once the line is set.
constexpr bool WantsRtsOn(const SerialLineSettings& settings)
{
    return (settings.flowControl & FLOW_CTS_RTS) || !(settings.flowControl & FLOW_RTS_OFF);
}

}  // namespace quillon
