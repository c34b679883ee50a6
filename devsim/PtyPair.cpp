/*
 * Opens both ends of a pseudo-terminal and, if asked, makes the slave raw. The order is fixed: the
 * master has to be granted and unlocked before the slave can be opened by its name.
 */
#include "devsim/PtyPair.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>

#include "devsim/SystemError.h"

namespace quillon {

namespace {

UniqueFd OpenMaster(CPtyPair::MasterIo io)
{
    const int nonBlocking = io == CPtyPair::MasterIo::NonBlocking ? O_NONBLOCK : 0;
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the process.
    UniqueFd master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | nonBlocking));
    if (!master.IsValid()) {
        ThrowSystemError("opening a pseudo-terminal");
    }
    if (::grantpt(master.Get()) != 0 || ::unlockpt(master.Get()) != 0) {
        ThrowSystemError("unlocking the pseudo-terminal");
    }
    return master;
}

std::string SlaveName(int master)
{
    char name[128] = {};
    // Writes into the caller's buffer, where plain ptsname would return shared static storage.
    if (::ptsname_r(master, name, sizeof name) != 0) {
        ThrowSystemError("naming the pseudo-terminal");
    }
    return name;
}

void MakeRaw(int fd)
{
    struct termios tio {};
    if (::tcgetattr(fd, &tio) != 0) {
        ThrowSystemError("reading the pseudo-terminal settings");
    }
    ::cfmakeraw(&tio);
    // CLOCAL ignores the modem control lines and CREAD enables the receiver.
    tio.c_cflag |= CLOCAL | CREAD;
    ::cfsetspeed(&tio, B9600);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        ThrowSystemError("setting the pseudo-terminal raw");
    }
}

}  // namespace

CPtyPair::CPtyPair(SlaveLine line, MasterIo io)
{
    UniqueFd master = OpenMaster(io);
    std::string path = SlaveName(master.Get());
    UniqueFd slave(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!slave.IsValid()) {
        ThrowSystemError("opening " + path);
    }
    if (line == SlaveLine::Raw) {
        MakeRaw(slave.Get());
    }
    // The members are set only here, after every step that can throw a system error.
    m_master = std::move(master);
    m_slave = std::move(slave);
    m_strSlavePath = std::move(path);
}

void CPtyPair::Hangup()
{
    m_slave.Close();
    m_master.Close();
}

}  // namespace quillon
