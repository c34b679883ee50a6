#include "platform/SystemError.h"

#include <cerrno>
#include <cstring>

namespace quillon {

int LastSystemError()
{
    // Call this right after the failure: a later library call may overwrite errno.
    return errno;
}

std::string DescribeSystemError(int error)
{
    return std::strerror(error);
}

int BadHandleError()
{
    return EBADF;
}

int NotFoundError()
{
    return ENOENT;
}

}  // namespace quillon
