#pragma once
// A serial device of this computer, opened by its path ("/dev/ttyUSB0",
// "\\.\COM3"), held against every other opener. Each system has its own
// backend (device/posix/, device/win/).

#include <string>

#include "device/DeviceBackend.h"

namespace quillon {

// All or nothing: on failure nothing is held and the opening carries the
// system's error number.
DeviceOpening OpenLocalDevice(const std::string& path);

}  // namespace quillon
