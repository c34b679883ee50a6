#include "ports/PortNames.h"
#include "platform/StrictNumber.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <string>

#include "network/NetworkPortAddress.h"
#include "ports/NetworkPortTable.h"

namespace quillon {

namespace {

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

}  // namespace

int DigitsValue(const std::string& text, size_t from)
{
    uint64_t number = 0;
    const std::string digits = from < text.size() ? text.substr(from) : std::string();
    return ReadStrictNumber(digits, NumberBase::Decimal, INT_MAX, number) == NumberRead::Ok ? static_cast<int>(number)
                                                                                           : -1;
}

bool IsNetworkPortName(const std::string& name)
{
    return IsNetworkPortUrl(name) || IsNetworkPortSetting(name);
}

int ComNumberFromPortName(const std::string& portName)
{
    const int number = StartsWithNoCase(portName, "COM") ? DigitsValue(portName, 3) : 0;
    return number > 0 ? number : 0;
}

std::string ResolvePortName(const std::string& portName)
{
    static const std::string kDeviceNamespace = "\\\\.\\";
    std::string name = portName;
    if (name.compare(0, kDeviceNamespace.size(), kDeviceNamespace) == 0)
        name.erase(0, kDeviceNamespace.size());
    // A device path is taken as it stands (for example /dev/serial/by-id/...),
    // and so is a device server's URL.
    if ((!name.empty() && name[0] == '/') || IsNetworkPortName(name))
        return name;
    return DevicePathForComNumber(ComNumberFromPortName(name));
}

std::string ShownDeviceName(const std::string& portName)
{
    return ShownNetworkPortName(ResolvePortName(portName));
}

bool IsTlsPort(const std::string& portName)
{
    const std::optional<NetworkPortAddress> address = ParseNetworkPortAddress(ResolvePortName(portName));
    return address && address->tls;
}

std::string PortLabel(int comNumber)
{
    return "COM" + std::to_string(comNumber);
}

std::string EnvironmentDeviceForComNumber(int comNumber)
{
    const char* overridden = std::getenv((kComOverridePrefix + std::to_string(comNumber)).c_str());
    return overridden != nullptr ? overridden : "";
}

std::string ConfiguredDeviceForComNumber(int comNumber)
{
    if (std::string overridden = EnvironmentDeviceForComNumber(comNumber); !overridden.empty())
        return overridden;
    if (const std::optional<NetworkPortEntry> entry = FindNetworkPortSetting(comNumber))
        return entry->strUrl;
    return {};
}

std::string ComDeviceName(int comNumber)
{
    const std::string name = PortLabel(comNumber);
    return comNumber <= 9 ? name : "\\\\.\\" + name;
}

}  // namespace quillon
