#include "devsim/SystemError.h"

#include <cerrno>
#include <cstring>

namespace quillon {

void ThrowSystemError(const std::string& what)
{
    const int error = errno;
    throw CSystemError(what + ": " + std::strerror(error));
}

}  // namespace quillon
