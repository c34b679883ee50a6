// termios2 lives in the kernel's headers, which clash with glibc's <termios.h>;
// this file therefore includes only the kernel's.
#include "devsim/LineSettings.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "devsim/SystemError.h"

namespace quillon {

namespace {

// CSIZE covers several bits, so the masked field is compared as a whole; CS8 is the value left for
// the default.
uint32_t DataBits(tcflag_t cflag)
{
    switch (cflag & CSIZE) {
    case CS5: return 5;
    case CS6: return 6;
    case CS7: return 7;
    default: return 8;
    }
}

// PARENB decides first, since without it the other two bits have no effect. With CMSPAR set,
// PARODD chooses mark over space instead of odd over even.
const char* Parity(tcflag_t cflag)
{
    if ((cflag & PARENB) == 0) {
        return "none";
    }
    const bool odd = (cflag & PARODD) != 0;
    if ((cflag & CMSPAR) != 0) {
        return odd ? "mark" : "space";
    }
    return odd ? "odd" : "even";
}

}  // namespace

std::string LineSettings::ToJson() const
{
    return "{\"baud\":" + std::to_string(m_nBaud) + ",\"data_bits\":" + std::to_string(m_nDataBits) +
           ",\"stop_bits\":" + std::to_string(m_nStopBits) + ",\"parity\":\"" + m_strParity + "\"}";
}

LineSettings ReadLineSettings(int fd)
{
    struct termios2 tio {};
    if (::ioctl(fd, TCGETS2, &tio) != 0) {
        ThrowSystemError("reading the line settings");
    }
    LineSettings line;
    line.m_nBaud = tio.c_ospeed;
    line.m_nDataBits = DataBits(tio.c_cflag);
    line.m_nStopBits = (tio.c_cflag & CSTOPB) != 0 ? 2 : 1;
    line.m_strParity = Parity(tio.c_cflag);
    return line;
}

// Example: 9600 baud with 8 data bits, no parity and 1 stop bit gives 1 + 8 + 0 + 1 = 10 bits, and
// 10 * 1000000000 / 9600 = 1041666 ns, rounded down. The product needs 64 bits.
int64_t CharacterNanoseconds(const LineSettings& line)
{
    // A rate of 0, which is also the default of LineSettings, would divide by zero below.
    if (line.m_nBaud == 0) {
        return 0;
    }
    const int64_t bits = 1 + line.m_nDataBits + (line.m_strParity == "none" ? 0 : 1) + line.m_nStopBits;
    return bits * 1000000000LL / line.m_nBaud;
}

}  // namespace quillon
