#pragma once
// The operating system's reason why the run's port would not open, logged
// after the line the run always logs (which only says that it failed).

#include <string>

#include "programmer/RunReporter.h"
#include "serial/ComPort.h"

namespace quillon {

void LogSystemReason(CRunReporter& reporter, const CComPort& port, int comNumber);

}  // namespace quillon
