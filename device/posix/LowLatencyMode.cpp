#include "device/posix/LowLatencyMode.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

namespace quillon {

void CLowLatencyMode::Request(int fd)
{
    m_bChanged = false;
    serial_struct info{};
    if (::ioctl(fd, TIOCGSERIAL, &info) != 0 || (info.flags & ASYNC_LOW_LATENCY))
        return;
    const int savedFlags = info.flags;
    info.flags |= ASYNC_LOW_LATENCY;
    if (::ioctl(fd, TIOCSSERIAL, &info) == 0) {
        m_bChanged = true;
        m_nSavedFlags = savedFlags;
    }
}

void CLowLatencyMode::Restore(int fd)
{
    if (!m_bChanged)
        return;
    m_bChanged = false;
    serial_struct info{};
    if (::ioctl(fd, TIOCGSERIAL, &info) != 0)
        return;
    info.flags = m_nSavedFlags;
    [[maybe_unused]] const int result = ::ioctl(fd, TIOCSSERIAL, &info);
}

}  // namespace quillon
