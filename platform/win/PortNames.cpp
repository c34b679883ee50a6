#include "platform/PortNames.h"

#include <cstdlib>
#include <string>

#include "platform/NetworkPortTable.h"

namespace quillon {

const char* PortNamingHelp()
{
    return "COM n is the device \\\\.\\COM<n>, or the port on a device\n"
           "server that QUILLON_COM<n>=<URL> or the settings' Ports\n"
           "key names (rfc2217://host:port, socket://host:port)\n";
}

std::string DevicePathForComNumber(int comNumber)
{
    if (comNumber <= 0)
        return {};
    const std::string variable = "QUILLON_COM" + std::to_string(comNumber);
    if (const char* overridden = std::getenv(variable.c_str()); overridden && *overridden)
        return overridden;
    if (const std::optional<NetworkPortEntry> entry = FindNetworkPortSetting(comNumber))
        return entry->strUrl;
    // The device namespace form opens every port, COM10 and above included.
    return "\\\\.\\COM" + std::to_string(comNumber);
}

}  // namespace quillon
