/*
 * Moves test bytes through the master end of a pseudo-terminal and keeps both ends open for as
 * long as the object lives. Write returns once everything is written or a write fails, while Read
 * may return fewer bytes than asked. The free functions make byte patterns and load files for
 * comparison.
 */
#include "tests/serial/PtyPair.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace quillon::test {

PtyPair::PtyPair()
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    // ASSERT_EQ can't be used in a constructor because it returns from the function, so a failure
    // is recorded and the code runs on.
    EXPECT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0) << "openpty failed";
    m_master = UniqueFd(master);
    m_slave = UniqueFd(slave);
    m_slavePath = name;
}

void PtyPair::Write(const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(MasterFd(), bytes.data() + done, bytes.size() - done);
        // Also ends the loop, which would otherwise never finish when nothing is written.
        ASSERT_GT(n, 0) << "write to the pty master failed";
        done += static_cast<size_t>(n);
    }
}

std::vector<uint8_t> PtyPair::Read(size_t count, int deadlineMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    std::vector<uint8_t> bytes;
    while (bytes.size() < count) {
        // Worked out anew each round, so bytes that trickle in can't stretch the total wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd fd{MasterFd(), POLLIN, 0};
        // A negative timeout would make poll wait forever, so a passed deadline is caught first.
        if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0)
            break;
        uint8_t chunk[256];
        // Takes no more than is still missing; further bytes stay queued for the next Read.
        const ssize_t n = ::read(MasterFd(), chunk, std::min(sizeof chunk, count - bytes.size()));
        if (n <= 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

std::vector<uint8_t> CountingBytes(size_t count, uint8_t first)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

std::string ReadFileText(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace quillon::test
