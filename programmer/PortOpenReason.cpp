#include "programmer/PortOpenReason.h"

#include "ports/PortNames.h"

namespace quillon {

void LogSystemReason(CRunReporter& reporter, const CComPort& port, int comNumber)
{
    const std::string reason = port.GetLastSystemError();
    if (reason.empty())
        return;
    // The port as the operator knows it ("COM41"), not as the system's device name.
    const std::string path = ShownDeviceName(ComDeviceName(comNumber));
    reporter.PostLog(LogLineKind::Error, "* Error: %s (%s): %s", PortLabel(comNumber).c_str(),
                     path.empty() ? "no such port" : path.c_str(), reason.c_str());
}

}  // namespace quillon
