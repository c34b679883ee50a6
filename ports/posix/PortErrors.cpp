#include "ports/PortErrors.h"

#include <cerrno>

namespace quillon {

std::string DescribePortError(int error)
{
    if (error == EACCES)
        return DescribeDeviceError(error) + " (the user must be in the 'dialout' group to use serial ports)";
    if (error == EWOULDBLOCK || error == EBUSY)
        return "Device or resource busy (the port is in use by another program)";
    return DescribeDeviceError(error);
}

}  // namespace quillon
