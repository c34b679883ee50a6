#include "programmer/PortOpenReason.h"

#include "ports/PortNames.h"

namespace quillon {

namespace {

std::string PortName(int comNumber)
{
    // The port as the operator knows it ("COM41"), and the device behind it
    // (a URL without its query); a device that is its own name (a path given
    // with --device=, or "\\.\COM8" on Windows) is said once.
    const std::string label = PortLabel(comNumber);
    const std::string path = ShownDeviceName(ComDeviceName(comNumber));
    if (WithoutDeviceNamespace(path) == label)
        return label;
    return label + " (" + (path.empty() ? "no such port" : path) + ")";
}

}  // namespace

std::string PortOpenFailure(const CComPort& port, int comNumber, int code)
{
    const std::string system = port.GetLastSystemError();
    return PortName(comNumber) + ": " + (system.empty() ? CComPort::GetErrorText(code) : system);
}

void CPortOpenReason::Opened(const CComPort& port, int code)
{
    if (code == CComPort::kNoError) {
        if (m_strTold.empty())
            return;
        m_strTold.clear();
        m_reporter.PostLog(LogLineKind::Operator, "%s is open now", PortName(m_nComPort).c_str());
        m_reporter.PostPortProblem({});
        return;
    }
    const std::string reason = PortOpenFailure(port, m_nComPort, code);
    if (reason == m_strTold)
        return;
    m_strTold = reason;
    m_reporter.PostLog(LogLineKind::Error, "* Error: %s", reason.c_str());
    m_reporter.PostPortProblem(reason);
}

}  // namespace quillon
