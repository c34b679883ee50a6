#include "ports/PortErrors.h"

#include <windows.h>

namespace quillon {

std::string DescribePortError(int error)
{
    // A COM port held by another program refuses every other opener.
    if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_BUSY)
        return DescribeDeviceError(error) + " (the port is in use by another program)";
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return DescribeDeviceError(error) + " (no such port on this computer)";
    return DescribeDeviceError(error);
}

}  // namespace quillon
