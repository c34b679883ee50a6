#pragma once
// The one place where a serial device's error number becomes the text a
// person reads: a device server's own failures have texts of their own, the
// rest are the system's.

#include <string>

namespace quillon {

// A device's error number in words.
std::string DescribeDeviceError(int error);

// The same for a failure to open or use a serial port, with what the person can
// do about the failures that are not the device's fault: no permission (the
// group that may use serial ports) and a port that another program holds.
// Each system has its own hints (ports/posix/, ports/win/).
std::string DescribePortError(int error);

}  // namespace quillon
