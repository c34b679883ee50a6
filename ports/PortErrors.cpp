#include "ports/PortErrors.h"

#include "network/NetworkPortErrors.h"
#include "platform/SystemError.h"

namespace quillon {

std::string DescribeDeviceError(int error)
{
    if (const char* text = DescribeNetworkPortError(error))
        return text;
    return DescribeSystemError(error);
}

}  // namespace quillon
