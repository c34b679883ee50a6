#pragma once
// Where a port's name or URL becomes a device: the one place that chooses the
// backend, once, as the port opens.

#include <string>

#include "device/DeviceBackend.h"

namespace quillon {

// Opens the device a port name names ("COM3", "\\.\COM12", a device path, a
// device server's URL) for the serial device to take (CSerialDevice::Open).
DeviceOpening OpenPortDevice(const std::string& portName);

}  // namespace quillon
