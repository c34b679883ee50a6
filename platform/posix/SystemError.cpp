/*
 * Turns error numbers into text, asking DescribeNetworkPortError first and strerror second.
 */
#include "platform/SystemError.h"

#include <cerrno>
#include <cstring>

#include "platform/NetworkPortErrors.h"

namespace quillon {

int LastSystemError()
{
    // Call this right after the failure: a later library call may overwrite errno.
    return errno;
}

std::string DescribeSystemError(int error)
{
    if (const char* text = DescribeNetworkPortError(error))
        return text;
    return std::strerror(error);
}

std::string DescribePortError(int error)
{
    // These codes get advice that fits a port, ahead of the general text.
    if (error == EACCES)
        return DescribeSystemError(error) + " (the user must be in the 'dialout' group to use serial ports)";
    if (error == EWOULDBLOCK || error == EBUSY)
        return "Device or resource busy (the port is in use by another program)";
    return DescribeSystemError(error);
}

}  // namespace quillon
