#include "device/posix/TermiosLine.h"

#include <cstring>

#include "device/posix/LineSpeed.h"

namespace quillon {

namespace {

// The POSIX constant of a rate, B0 for a rate that has none.
speed_t PosixSpeed(uint32_t baudRate)
{
    switch (baudRate) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 500000: return B500000;
    case 576000: return B576000;
    case 921600: return B921600;
    case 1000000: return B1000000;
    default: return B0;
    }
}

bool SetSpeed(uint32_t baudRate, termios& tio)
{
    if (baudRate == 0)
        return false;  // B0 is no rate: it hangs the line up
    const speed_t speed = PosixSpeed(baudRate);
    const speed_t posixSpeed = speed != B0 ? speed : B9600;
    return ::cfsetispeed(&tio, posixSpeed) == 0 && ::cfsetospeed(&tio, posixSpeed) == 0;
}

bool SetDataBits(uint8_t dataBits, termios& tio)
{
    static const tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    if (dataBits < 5 || dataBits > 8)
        return false;
    tio.c_cflag = (tio.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | kSizes[dataBits - 5];
    return true;
}

bool SetParity(uint8_t parity, termios& tio)
{
    // The parity bit is generated and expected but not checked (no INPCK),
    // as with the DCB's fParity left at 0.
    static const tcflag_t kParity[] = {0, PARENB | PARODD, PARENB, PARENB | PARODD | CMSPAR,
                                       PARENB | CMSPAR};
    if (parity > PARITY_SPACE)
        return false;
    tio.c_cflag |= kParity[parity];
    return true;
}

bool SetStopBits(uint8_t stopBits, termios& tio)
{
    // Linux has no one and a half stop bits; the nearest longer frame is two.
    if (stopBits > STOP_BITS_TWO)
        return false;
    if (stopBits != STOP_BITS_ONE)
        tio.c_cflag |= CSTOPB;
    return true;
}

void SetFlowControl(uint8_t flow, termios& tio)
{
    // The DSR/DTR handshake has no termios form: DTR stays raised and DSR is
    // not watched.
    if (flow & FLOW_CTS_RTS)
        tio.c_cflag |= CRTSCTS;
    if (flow & FLOW_XON_XOFF) {
        tio.c_iflag |= IXON | IXOFF;
        tio.c_cc[VSTART] = 0x11;
        tio.c_cc[VSTOP] = 0x13;
    }
}

}  // namespace

bool BuildTermios(const SerialLineSettings& settings, termios& tio)
{
    std::memset(&tio, 0, sizeof tio);
    tio.c_cflag = CREAD | CLOCAL;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    SetFlowControl(settings.flowControl, tio);
    return SetSpeed(settings.baudRate, tio) && SetDataBits(settings.dataBits, tio) &&
           SetParity(settings.parity, tio) && SetStopBits(settings.stopBits, tio);
}

bool ApplyLine(int fd, const SerialLineSettings& settings)
{
    termios tio{};
    if (!BuildTermios(settings, tio) || ::tcsetattr(fd, TCSANOW, &tio) != 0)
        return false;
    return PosixSpeed(settings.baudRate) != B0 || SetLineSpeed(fd, settings.baudRate);
}

}  // namespace quillon
