#include "platform/AppendOnlyFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/SystemError.h"

namespace quillon {

CAppendOnlyFile::~CAppendOnlyFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CAppendOnlyFile::Open(const std::string& path, std::string& error)
{
    m_fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0)
        error = DescribeSystemError(errno);
    return m_fd >= 0;
}

bool CAppendOnlyFile::IsOpen() const
{
    return m_fd >= 0;
}

bool CAppendOnlyFile::Append(const std::string& text, std::string& error)
{
    // One write: retrying the rest after a short write could let another
    // process's line in between, so a short write is reported instead.
    ssize_t written = 0;
    do {
        written = ::write(m_fd, text.data(), text.size());
    } while (written < 0 && errno == EINTR);
    if (written < 0 || static_cast<size_t>(written) != text.size()) {
        error = written < 0 ? DescribeSystemError(errno) : "only part of the line was written";
        return false;
    }
    if (::fdatasync(m_fd) != 0 && errno != EINVAL) {  // EINVAL: a pipe or terminal, nothing to sync
        error = DescribeSystemError(errno);
        return false;
    }
    return true;
}

}  // namespace quillon
