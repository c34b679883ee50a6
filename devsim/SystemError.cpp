/*
 * Joins the caller's context and the last system error into one exception.
 */
#include "devsim/SystemError.h"

#include "platform/SystemError.h"

namespace quillon {

void ThrowSystemError(const std::string& what)
{
    throw CSystemError(what + ": " + DescribeSystemError(LastSystemError()));
}

}  // namespace quillon
