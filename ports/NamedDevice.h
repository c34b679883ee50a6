#pragma once
// A device named on the command line by its path or URL (--device=) rather
// than by a COM number. The run, the Modbus line and their texts speak of
// ports by number, so such a device stands under a COM number of its own that
// no system table reaches; PortLabel then names the device as it was given,
// a URL without its query.

#include <string>

namespace quillon {

// The stand-in's number: above the 4096 ports Windows can number.
constexpr int kNamedDeviceComNumber = 4097;

// Makes device the process's named device and returns the COM number that
// opens it. A COM name ("COM3", "\\.\COM3") is simply that port.
int NameDevice(const std::string& device);

// The named device, when comNumber is its stand-in; otherwise empty.
std::string NamedDeviceForComNumber(int comNumber);

}  // namespace quillon
