#include "ports/PortNames.h"

#include <string>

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
    if (std::string configured = ConfiguredDeviceForComNumber(comNumber); !configured.empty())
        return configured;
    // The device namespace form opens every port, COM10 and above included.
    return "\\\\.\\COM" + std::to_string(comNumber);
}

}  // namespace quillon
