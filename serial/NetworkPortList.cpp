#include "serial/NetworkPortList.h"

#include <cstdlib>
#include <string>

#include "platform/NetworkPortTable.h"

namespace quillon {

bool ReportNetworkPortSettings(SerialPortCallback callback, void* context)
{
    for (const NetworkPortEntry& entry : NetworkPortSettings()) {
        const char* overridden = std::getenv(("QUILLON_COM" + std::to_string(entry.comNumber)).c_str());
        if (overridden != nullptr && *overridden != '\0')
            continue;  // the environment comes first, as in the lookup
        const std::string portName = "COM" + std::to_string(entry.comNumber);
        const std::string shown = entry.strFriendlyName.empty() ? portName : entry.strFriendlyName;
        if (callback(context, SerialPortInfo{portName, shown + " (" + entry.strUrl + ")"}) == 0)
            return false;
    }
    return true;
}

bool IsNetworkPortSetting(int comNumber)
{
    return FindNetworkPortSetting(comNumber).has_value();
}

}  // namespace quillon
