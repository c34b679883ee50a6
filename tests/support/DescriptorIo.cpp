/*
 * Moves bytes over a descriptor, with a poll before each read so that reading waits no longer than
 * the caller allows. The reading loops end quietly with what they have, while WriteBytes has no
 * deadline and throws on failure.
 */
#include "tests/support/DescriptorIo.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "tests/support/Deadline.h"

namespace quillon::test {

namespace {

bool Readable(int fd, int timeoutMs)
{
    pollfd pfd{fd, POLLIN, 0};
    return ::poll(&pfd, 1, timeoutMs) > 0;
}

// Appends up to `limit` bytes; false when the descriptor has nothing more to give.
bool ReadSome(int fd, size_t limit, std::vector<uint8_t>& into)
{
    uint8_t buffer[512];
    const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, limit));
    if (got > 0) {
        into.insert(into.end(), buffer, buffer + got);
    }
    // Zero is end of file. Other errors end the reading as well, such as the EIO a Linux pty
    // master gives once its slave side is closed.
    return got > 0 || (got < 0 && (errno == EINTR || errno == EAGAIN));
}

}  // namespace

std::vector<uint8_t> ReadBytes(int fd, size_t count, int timeoutMs)
{
    const Deadline deadline(timeoutMs);
    std::vector<uint8_t> bytes;
    // One deadline covers the whole call, and no more is read than is missing: for 600 bytes at
    // most 512, then at most 88. Later bytes stay for the next call.
    while (bytes.size() < count && Readable(fd, deadline.RemainingMs()) &&
           ReadSome(fd, count - bytes.size(), bytes)) {
    }
    return bytes;
}

std::vector<uint8_t> ReadAvailable(int fd)
{
    std::vector<uint8_t> bytes;
    while (Readable(fd, 0) && ReadSome(fd, SIZE_MAX, bytes)) {
    }
    return bytes;
}

void WriteBytes(int fd, const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR) {
            throw std::runtime_error(std::string("write failed: ") + std::strerror(errno));
        }
        // A short write moves on by what was taken; an interrupted one adds 0 and is tried again.
        done += n > 0 ? static_cast<size_t>(n) : 0;
    }
}

}  // namespace quillon::test
