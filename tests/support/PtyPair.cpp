#include "tests/support/PtyPair.h"

#include <pty.h>
#include <termios.h>

#include <climits>
#include <stdexcept>

#include "tests/support/DescriptorIo.h"

namespace quillon::test {

PtyPair::PtyPair(SlaveMode mode)
{
    int master = -1;
    int slave = -1;
    char name[PATH_MAX] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        throw std::runtime_error("openpty failed");
    }
    m_master = UniqueFd(master);
    m_slave = UniqueFd(slave);
    m_strSlavePath = name;
    if (mode == SlaveMode::Raw) {
        termios tio{};
        ::tcgetattr(slave, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
}

void PtyPair::Write(const std::vector<uint8_t>& bytes)
{
    WriteBytes(MasterFd(), bytes);
}

std::vector<uint8_t> PtyPair::Read(size_t count, int timeoutMs)
{
    return ReadBytes(MasterFd(), count, timeoutMs);
}

std::vector<uint8_t> PtyPair::ReadPending()
{
    return ReadAvailable(MasterFd());
}

}  // namespace quillon::test
