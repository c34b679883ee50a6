#include "ports/PortNames.h"

#include <string>

namespace quillon {

namespace {

struct DefaultRange {
    int firstCom;
    const char* family;  // device name without its number
};

// 32 ports per family, in COM-number order.
constexpr DefaultRange kDefaultTable[] = {
    {1, "ttyS"},
    {33, "ttyUSB"},
    {65, "ttyACM"},
};
constexpr int kPortsPerFamily = 32;

}  // namespace

int ComNumberForDeviceName(const std::string& deviceName)
{
    for (const DefaultRange& range : kDefaultTable) {
        const std::string family = range.family;
        if (deviceName.compare(0, family.size(), family) != 0)
            continue;
        const int index = DigitsValue(deviceName, family.size());
        if (index >= 0 && index < kPortsPerFamily)
            return range.firstCom + index;
    }
    return 0;
}

const char* PortNamingHelp()
{
    return "QUILLON_COM<n>=<device> names the device of COM n;\n"
           "a URL (rfc2217://host:port, socket://host:port) names a\n"
           "port on a device server, as does the settings' [Ports];\n"
           "otherwise COM1-32 are ttyS0-31, COM33-64 ttyUSB0-31,\n"
           "COM65-96 ttyACM0-31\n";
}

std::string DevicePathForComNumber(int comNumber)
{
    if (comNumber <= 0)
        return {};
    if (std::string configured = ConfiguredDeviceForComNumber(comNumber); !configured.empty())
        return configured;
    for (const DefaultRange& range : kDefaultTable) {
        const int index = comNumber - range.firstCom;
        if (index >= 0 && index < kPortsPerFamily)
            return "/dev/" + std::string(range.family) + std::to_string(index);
    }
    return {};
}

}  // namespace quillon
