#include "device/posix/LineSpeed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace quillon {

bool SetLineSpeed(int fd, uint32_t baudRate)
{
    termios2 settings{};
    if (::ioctl(fd, TCGETS2, &settings) != 0)
        return false;
    // Input speed bits zero: input runs at the output speed.
    settings.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
    settings.c_cflag |= BOTHER;
    settings.c_ispeed = baudRate;
    settings.c_ospeed = baudRate;
    return ::ioctl(fd, TCSETS2, &settings) == 0;
}

bool GetLineSpeed(int fd, uint32_t& baudRate)
{
    termios2 settings{};
    if (::ioctl(fd, TCGETS2, &settings) != 0)
        return false;
    baudRate = settings.c_ospeed;
    return true;
}

CSavedLineSettings::CSavedLineSettings() = default;
CSavedLineSettings::~CSavedLineSettings() = default;

bool CSavedLineSettings::Save(int fd)
{
    auto settings = std::make_unique<termios2>();
    if (::ioctl(fd, TCGETS2, settings.get()) != 0)
        return false;
    m_pSettings = std::move(settings);
    return true;
}

bool CSavedLineSettings::Restore(int fd)
{
    if (!m_pSettings)
        return true;
    const bool bRestored = ::ioctl(fd, TCSETS2, m_pSettings.get()) == 0;
    m_pSettings.reset();
    return bRestored;
}

}  // namespace quillon
