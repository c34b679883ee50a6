/*
 * Puts an open serial descriptor into raw framing at a rate from a fixed table and sets its modem
 * lines. EffectiveBaudRate and ApplyRawLine share one lookup, so the reported rate is the one
 * applied: 12345 is not in the table and becomes 9600 in both.
 */
#include "serial/RawLine.h"

#include <sys/ioctl.h>
#include <termios.h>

#include "serial/LinuxBaudRate.h"

namespace quillon {

namespace {

struct TableRate {
    int baudRate;
    speed_t posixSpeed;  // B0: no POSIX constant, set through the kernel's own record
};

constexpr TableRate kBaudRateTable[] = {
    {110, B110},     {300, B300},     {600, B600},       {1200, B1200},   {2400, B2400},
    {4800, B4800},   {9600, B9600},   {14400, B0},       {19200, B19200}, {38400, B38400},
    {56000, B0},     {57600, B57600}, {115200, B115200}, {256000, B0},
};
constexpr TableRate kFallbackRate = {9600, B9600};

const TableRate& TableEntry(int requestedBaudRate)
{
    for (const TableRate& rate : kBaudRateTable) {
        if (rate.baudRate == requestedBaudRate)
            return rate;
    }
    return kFallbackRate;
}

termios DesignedFraming()
{
    termios settings{};
    // All other flags stay zero, so there is no echo, translation or flow control. CLOCAL ignores
    // the carrier line and CREAD enables the receiver.
    settings.c_cflag = CS8 | CSTOPB | CREAD | CLOCAL;
    // With both at 0 a read returns at once, even with no bytes.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    return settings;
}

}  // namespace

int EffectiveBaudRate(int requestedBaudRate)
{
    return TableEntry(requestedBaudRate).baudRate;
}

bool ApplyRawLine(int fd, int baudRate)
{
    const TableRate& rate = TableEntry(baudRate);
    termios settings = DesignedFraming();
    // B0 would mean hang up, so for 14400 the framing goes in at 9600 first and SetLineSpeed then
    // sets the real rate.
    const speed_t posixSpeed = rate.posixSpeed != B0 ? rate.posixSpeed : B9600;
    if (::cfsetispeed(&settings, posixSpeed) != 0 || ::cfsetospeed(&settings, posixSpeed) != 0 ||
        ::tcsetattr(fd, TCSANOW, &settings) != 0)
        return false;
    return rate.posixSpeed != B0 || SetLineSpeed(fd, static_cast<unsigned>(rate.baudRate));
}

void SetModemLines(int fd)
{
    int dtr = TIOCM_DTR;
    int rts = TIOCM_RTS;
    // Failures are let pass, as pseudo-terminals have no modem lines.
    [[maybe_unused]] const int setResult = ::ioctl(fd, TIOCMBIS, &dtr);
    [[maybe_unused]] const int clearResult = ::ioctl(fd, TIOCMBIC, &rts);
}

}  // namespace quillon
