#include "cli/PortList.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ports/PortNames.h"
#include "ports/SerialPortDiscovery.h"

namespace quillon {

namespace {

// The narrowest the name and device columns are; a longer entry (a URL)
// widens its column for every line, so the columns stay aligned.
constexpr int kNameWidth = 6;
constexpr int kDeviceWidth = 22;
// After the name of a port inside TLS.
constexpr char kProtectedMark[] = "  [protected by TLS]";

int ColumnWidth(const std::vector<std::string>& texts, int narrowest)
{
    int width = narrowest;
    for (const std::string& text : texts)
        width = std::max(width, static_cast<int>(text.size()));
    return width;
}

}  // namespace

int PrintSerialPortList(std::FILE* out)
{
    std::vector<SerialPortInfo> ports;
    GetSerialPortList(ports);
    if (ports.empty())
        std::fputs("No serial ports found.\n", out);
    std::vector<std::string> names;
    std::vector<std::string> devices;
    for (const SerialPortInfo& port : ports) {
        names.push_back(port.m_strPortName);
        devices.push_back(ShownDeviceName(port.m_strPortName));
    }
    const int nameWidth = ColumnWidth(names, kNameWidth);
    const int deviceWidth = ColumnWidth(devices, kDeviceWidth);
    for (size_t i = 0; i < ports.size(); ++i) {
        std::fprintf(out, "%-*s %-*s %s%s\n", nameWidth, names[i].c_str(), deviceWidth, devices[i].c_str(),
                     ports[i].m_strFriendlyName.c_str(), IsTlsPort(names[i]) ? kProtectedMark : "");
    }
    return 0;
}

}  // namespace quillon
