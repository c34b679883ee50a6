#include "modbus/SerialLineSettings.h"

#include <cstring>

namespace quillon {

namespace {

struct BaudEntry {
    uint32_t rate;
    speed_t code;
};

const BaudEntry kBaudTable[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},
    {150, B150},       {200, B200},       {300, B300},       {600, B600},
    {1200, B1200},     {1800, B1800},     {2400, B2400},     {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000},
};

bool SetBaud(uint32_t rate, termios& tio)
{
    for (const BaudEntry& entry : kBaudTable) {
        if (entry.rate == rate) {
            return cfsetispeed(&tio, entry.code) == 0 && cfsetospeed(&tio, entry.code) == 0;
        }
    }
    return false;
}

bool SetDataBits(uint8_t dataBits, termios& tio)
{
    static const tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    if (dataBits < 5 || dataBits > 8) {
        return false;
    }
    tio.c_cflag = (tio.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | kSizes[dataBits - 5];
    return true;
}

bool SetParity(uint8_t parity, termios& tio)
{
    // The parity bit is generated and expected but not checked (no INPCK),
    // as with the DCB's fParity left at 0.
    static const tcflag_t kParity[] = {0, PARENB | PARODD, PARENB, PARENB | PARODD | CMSPAR,
                                       PARENB | CMSPAR};
    if (parity > 4) {
        return false;
    }
    tio.c_cflag |= kParity[parity];
    return true;
}

bool SetStopBits(uint8_t stopBits, termios& tio)
{
    // Linux has no one-and-a-half stop bits; the nearest longer frame is two.
    if (stopBits > 2) {
        return false;
    }
    if (stopBits != 0) {
        tio.c_cflag |= CSTOPB;
    }
    return true;
}

void SetFlowControl(uint8_t flow, termios& tio)
{
    // The DSR/DTR handshake (bit 0) has no termios form: DTR stays raised and
    // DSR is not watched.
    if (flow & FLOW_CTS_RTS) {
        tio.c_cflag |= CRTSCTS;
    }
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
    return SetBaud(settings.baudRate, tio) && SetDataBits(settings.dataBits, tio) &&
           SetParity(settings.parity, tio) && SetStopBits(settings.stopBits, tio);
}

bool WantsRtsOn(const SerialLineSettings& settings)
{
    return (settings.flowControl & FLOW_CTS_RTS) || !(settings.flowControl & FLOW_RTS_OFF);
}

}  // namespace quillon
