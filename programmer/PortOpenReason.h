#pragma once
// Why the run's port will not open, told to the operator while the run goes
// on searching: after the line the run always logs (which only says that it
// failed), once per reason, again when the reason changes, and once when the
// port opens after all.

#include <string>

#include "programmer/RunReporter.h"
#include "serial/ComPort.h"

namespace quillon {

// "COM5 (/dev/ttyUSB0): <the system's reason>" for an Open that returned code.
std::string PortOpenFailure(const CComPort& port, int comNumber, int code);

class CPortOpenReason {
public:
    CPortOpenReason(CRunReporter& reporter, int comNumber) : m_reporter(reporter), m_nComPort(comNumber) {}

    // After every open of the run's port: its result and the port.
    void Opened(const CComPort& port, int code);

private:
    CRunReporter& m_reporter;
    const int m_nComPort;
    std::string m_strTold;  // the reason last told; empty while the port opens
};

}  // namespace quillon
