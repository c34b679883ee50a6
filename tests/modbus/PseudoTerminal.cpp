/*
 * Lets a test act as the device at the far end of a serial line. The code under test opens the
 * slave path, which ComBinding publishes through an environment variable, while the test reads and
 * writes the master end. The master is non-blocking, so the reading and writing methods wait with
 * poll or stop when nothing is there. WithCrc completes the frames that tests send or expect.
 */
#include "tests/modbus/PseudoTerminal.h"

#include "tests/modbus/Deadline.h"

#include "modbus/ModbusCrc.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace quillon::test {

PseudoTerminal::PseudoTerminal()
{
    int master = -1;
    int slave = -1;
    // openpty takes no buffer size, so the buffer has room for the longest path.
    char name[PATH_MAX] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        throw std::runtime_error("openpty failed");
    }
    // Ownership passes to the members only after openpty succeeded; on the throw above there is
    // nothing to close.
    m_master = UniqueFd(master);
    m_slave = UniqueFd(slave);
    m_strSlavePath = name;
    // Raw mode stops the terminal from echoing, translating line ends or holding bytes back until
    // a newline, which would spoil binary frames.
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
}

std::vector<uint8_t> PseudoTerminal::Read(size_t n, int timeoutMs)
{
    // One deadline covers the whole call, so bytes that trickle in do not extend it.
    const Deadline deadline(timeoutMs);
    std::vector<uint8_t> bytes;
    while (bytes.size() < n) {
        pollfd pfd{Master(), POLLIN, 0};
        // A timeout and a poll error both end the wait, and the caller sees fewer than n bytes.
        if (::poll(&pfd, 1, deadline.RemainingMs()) <= 0) {
            break;
        }
        uint8_t buffer[512];
        // Asks for no more than is missing, so bytes of a following frame stay in the terminal for
        // the next call.
        const ssize_t got = ::read(Master(), buffer, std::min(sizeof buffer, n - bytes.size()));
        if (got > 0) {
            bytes.insert(bytes.end(), buffer, buffer + got);
        }
    }
    return bytes;
}

std::vector<uint8_t> PseudoTerminal::ReadPending()
{
    std::vector<uint8_t> bytes;
    uint8_t buffer[512];
    ssize_t got = 0;
    // An empty line makes the non-blocking read return -1, which ends the loop; on a blocking
    // master it would hang here.
    while ((got = ::read(Master(), buffer, sizeof buffer)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
}

void PseudoTerminal::Write(const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(Master(), bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else {
            // The terminal's buffer is full: wait up to a second for room, then try again with the
            // rest.
            pollfd pfd{Master(), POLLOUT, 0};
            ::poll(&pfd, 1, 1000);
        }
    }
}

ComBinding::ComBinding(int comNumber, const std::string& devicePath)
    : m_strVariable("QUILLON_COM" + std::to_string(comNumber))
{
    ::setenv(m_strVariable.c_str(), devicePath.c_str(), 1);
}

// Removes the variable and does not bring back a value it had before the binding.
ComBinding::~ComBinding()
{
    ::unsetenv(m_strVariable.c_str());
}

std::vector<uint8_t> WithCrc(std::vector<uint8_t> frame)
{
    const uint16_t crc = ModbusCrc16(frame.data(), frame.size());
    // The high half goes first: 0xBC0A is appended as BC, 0A.
    frame.push_back(static_cast<uint8_t>(crc >> 8));
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    return frame;
}

}  // namespace quillon::test
