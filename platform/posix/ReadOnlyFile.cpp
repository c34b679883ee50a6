#include "platform/ReadOnlyFile.h"

#include "platform/SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

namespace {

constexpr size_t kMaxErrorText = 511;
constexpr int kNotRegularFile = -1;

// What the operator reads when the file cannot be read.
std::string DescribeError(int error)
{
    if (error == EWOULDBLOCK) {
        return "The file is being written by another program.";
    }
    if (error == kNotRegularFile) {
        return "Not a regular file";
    }
    if (error == 0) {
        return "No error information available";
    }
    return DescribeSystemError(error).substr(0, kMaxErrorText);
}

// Directories, pipes and devices are refused before anything is read: a pipe
// without a writer would block and a device may never end.
int CheckRegularFile(int fd)
{
    struct stat info = {};
    if (fstat(fd, &info) != 0) {
        return errno;
    }
    if (S_ISDIR(info.st_mode)) {
        return EISDIR;
    }
    return S_ISREG(info.st_mode) ? 0 : kNotRegularFile;
}

}  // namespace

bool CanReadPath(const std::string& path)
{
    return ::access(path.c_str(), R_OK) == 0;
}

bool CReadOnlyFile::Open(const std::string& path, std::string& error)
{
    Close();
    // O_NONBLOCK keeps open() itself from waiting on a FIFO; it has no effect
    // on a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = DescribeError(errno);
        return false;
    }
    int failure = CheckRegularFile(fd);
    // Only a writer holding the lock keeps us out; a file system without
    // locks (some network mounts) is read unguarded rather than not at all.
    if (failure == 0 && flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        failure = errno;
    }
    if (failure != 0) {
        ::close(fd);
        error = DescribeError(failure);
        return false;
    }
    m_fd = fd;
    m_nBuffered = m_nConsumed = 0;
    return true;
}

void CReadOnlyFile::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);  // also releases the lock
        m_fd = -1;
    }
}

bool CReadOnlyFile::Refill()
{
    ssize_t got;
    do {
        got = ::read(m_fd, m_buffer, sizeof m_buffer);
    } while (got < 0 && errno == EINTR);
    m_nConsumed = 0;
    m_nBuffered = got > 0 ? static_cast<size_t>(got) : 0;
    return m_nBuffered > 0;
}

}  // namespace quillon
