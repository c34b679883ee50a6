#pragma once
// The one place where a system error number becomes the text a person reads.
// Each system has its own implementation (errno here, GetLastError on Windows).

#include <string>

namespace quillon {

// The number of the calling thread's last failed system call.
int LastSystemError();

// The system's own text for an error number.
std::string DescribeSystemError(int error);

// The same for a failure to open or use a serial port, with what the person can
// do about the failures that are not the device's fault: no permission (the
// group that may use serial ports) and a port that another program holds.
std::string DescribePortError(int error);

}  // namespace quillon
