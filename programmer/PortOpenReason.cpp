#include "programmer/PortOpenReason.h"

#include "platform/PortNames.h"

namespace quillon {

void LogSystemReason(CRunReporter& reporter, const CComPort& port, const std::string& deviceName)
{
    const std::string reason = port.GetLastSystemError();
    if (reason.empty())
        return;
    const std::string path = ResolvePortName(deviceName);
    reporter.PostLog(LogLineKind::Error, "* Error: %s (%s): %s", deviceName.c_str(),
                     path.empty() ? "no such port" : path.c_str(), reason.c_str());
}

}  // namespace quillon
