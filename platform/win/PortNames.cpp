#include "platform/PortNames.h"

#include <string>

namespace quillon {

const char* PortNamingHelp()
{
    return "COM n is the device \\\\.\\COM<n>\n";
}

std::string DevicePathForComNumber(int comNumber)
{
    // The device namespace form opens every port, COM10 and above included.
    return comNumber > 0 ? "\\\\.\\COM" + std::to_string(comNumber) : std::string();
}

}  // namespace quillon
