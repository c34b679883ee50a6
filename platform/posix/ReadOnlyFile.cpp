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
    Adopt(fd);
    return true;
}

void CReadOnlyFile::CloseDescriptor(int fd)
{
    ::close(fd);  // also releases the lock
}

long CReadOnlyFile::ReadDescriptor(int fd, uint8_t* buffer, size_t size)
{
    ssize_t got;
    do {
        got = ::read(fd, buffer, size);
    } while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
}

}  // namespace quillon
