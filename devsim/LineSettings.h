#pragma once
#include <cstdint>
#include <string>

namespace quillon {

// The line settings a tty holds, as the loader set them.
struct LineSettings {
    uint32_t m_nBaud = 0;
    uint32_t m_nDataBits = 8;
    uint32_t m_nStopBits = 1;
    std::string m_strParity = "none";

    std::string ToJson() const;
};

// Reads the settings of the tty behind fd. Uses termios2 so that rates set
// through the kernel's arbitrary-rate interface are reported exactly.
LineSettings ReadLineSettings(int fd);

// Time one character takes on the line: start bit, data, parity, stop bits.
int64_t CharacterNanoseconds(const LineSettings& line);

}  // namespace quillon
