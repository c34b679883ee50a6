#include "cli/PortList.h"

#include <vector>

#include "ports/PortNames.h"
#include "ports/SerialPortDiscovery.h"

namespace quillon {

int PrintSerialPortList(std::FILE* out)
{
    std::vector<SerialPortInfo> ports;
    GetSerialPortList(ports);
    if (ports.empty())
        std::fputs("No serial ports found.\n", out);
    for (const SerialPortInfo& port : ports) {
        std::fprintf(out, "%-6s %-22s %s\n", port.m_strPortName.c_str(),
                     ResolvePortName(port.m_strPortName).c_str(), port.m_strFriendlyName.c_str());
    }
    return 0;
}

}  // namespace quillon
