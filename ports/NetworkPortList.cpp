#include "ports/NetworkPortList.h"

#include <string>

#include "network/NetworkPortAddress.h"
#include "ports/NetworkPortTable.h"
#include "ports/PortNames.h"

namespace quillon {

bool ReportNetworkPortSettings(SerialPortCallback callback, void* context)
{
    for (const NetworkPortEntry& entry : NetworkPortSettings()) {
        if (!EnvironmentDeviceForComNumber(entry.comNumber).empty())
            continue;  // the environment comes first, as in the lookup
        const std::string portName = PortLabel(entry.comNumber);
        const std::string shown = entry.strFriendlyName.empty() ? portName : entry.strFriendlyName;
        if (callback(context, SerialPortInfo{portName, shown + " (" + ShownNetworkPortName(entry.strUrl) + ")"}) == 0)
            return false;
    }
    return true;
}

}  // namespace quillon
