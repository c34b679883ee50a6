#include "ports/PortDevice.h"

#include "device/LocalSerialDevice.h"
#include "network/NetworkPortAddress.h"
#include "network/NetworkSerialDevice.h"
#include "platform/SystemError.h"
#include "ports/NetworkPortTable.h"
#include "ports/PortNames.h"
#include "ports/TlsDefaults.h"

namespace quillon {

DeviceOpening OpenPortDevice(const std::string& portName)
{
    const std::string path = ResolvePortName(portName);
    if (path.empty())
        return {nullptr, NotFoundError()};  // a name that names no device
    if (IsNetworkPortName(path)) {
        if (std::optional<NetworkPortAddress> address = ParseNetworkPortAddress(path)) {
            if (address->tls)
                address->tlsOptions = WithTlsDefaults(address->tlsOptions);
            return OpenNetworkDevice(*address);
        }
        return {nullptr, IsNetworkPortSetting(path) ? kNetworkPortBadSetting : kNetworkPortBadAddress};
    }
    return OpenLocalDevice(path);
}

}  // namespace quillon
