#include "platform/PortNames.h"

#include <cctype>
#include <cstdlib>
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

// Only text is upper-cased, so prefix must be given in capitals: "com3" matches "COM", but no text
// matches "com".
bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    size_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
        if (i >= text.size() ||
            std::toupper(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i]))
            return false;
    }
    return true;
}

// The number written in text[from..], or -1 when that is not all digits.
int NumberAt(const std::string& text, size_t from)
{
    if (from >= text.size() || text.size() - from > 9)
        return -1;
    int number = 0;
    for (size_t i = from; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return -1;
        number = number * 10 + (text[i] - '0');
    }
    return number;
}

}  // namespace

int ComNumberFromPortName(const std::string& portName)
{
    const int number = StartsWithNoCase(portName, "COM") ? NumberAt(portName, 3) : 0;
    return number > 0 ? number : 0;
}

int ComNumberForDeviceName(const std::string& deviceName)
{
    for (const DefaultRange& range : kDefaultTable) {
        const std::string family = range.family;
        if (deviceName.compare(0, family.size(), family) != 0)
            continue;
        const int index = NumberAt(deviceName, family.size());
        if (index >= 0 && index < kPortsPerFamily)
            return range.firstCom + index;
    }
    return 0;
}

std::string ResolvePortName(const std::string& portName)
{
    static const std::string kDeviceNamespace = "\\\\.\\";
    std::string name = portName;
    if (name.compare(0, kDeviceNamespace.size(), kDeviceNamespace) == 0)
        name.erase(0, kDeviceNamespace.size());
    // A device path is taken as it stands (for example /dev/serial/by-id/...).
    if (!name.empty() && name[0] == '/')
        return name;
    return DevicePathForComNumber(ComNumberFromPortName(name));
}

std::string DevicePathForComNumber(int comNumber)
{
    if (comNumber <= 0)
        return {};
    const std::string variable = "QUILLON_COM" + std::to_string(comNumber);
    if (const char* overridden = std::getenv(variable.c_str()); overridden && *overridden)
        return overridden;
    for (const DefaultRange& range : kDefaultTable) {
        const int index = comNumber - range.firstCom;
        if (index >= 0 && index < kPortsPerFamily)
            return "/dev/" + std::string(range.family) + std::to_string(index);
    }
    return {};
}

std::string ComDeviceName(int comNumber)
{
    const std::string name = "COM" + std::to_string(comNumber);
    return comNumber <= 9 ? name : "\\\\.\\" + name;
}

}  // namespace quillon
