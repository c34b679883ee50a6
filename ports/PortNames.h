#pragma once
// COM numbers: "COM12" and "\\.\COM12" name the same port.
// On Windows a port's device is "\\.\COM<n>". On Linux QUILLON_COM<n> in the
// environment overrides the default table (COM1-32 ttyS0-31, COM33-64
// ttyUSB0-31, COM65-96 ttyACM0-31).

#include <string>

namespace quillon {

// Device path for a port name, or empty when it names no device.
std::string ResolvePortName(const std::string& portName);

// ResolvePortName as the operator is shown it: a URL without its query.
std::string ShownDeviceName(const std::string& portName);

// Whether a port name names a valid URL of a port inside TLS.
bool IsTlsPort(const std::string& portName);

// Whether a device name is meant as a port on a device server (a URL, or the
// value of a Ports setting); such a name is never a local device, valid or not.
bool IsNetworkPortName(const std::string& name);

// Device path for a port number, or empty when it names no device.
std::string DevicePathForComNumber(int comNumber);

// The environment variable whose value names COM n's device: QUILLON_COM<n>.
constexpr char kComOverridePrefix[] = "QUILLON_COM";

// What QUILLON_COM<n> names, or empty when it is unset or empty.
std::string EnvironmentDeviceForComNumber(int comNumber);

// What names COM n before the system's own table: QUILLON_COM<n> in the
// environment, then the settings' Ports group; empty when neither does.
std::string ConfiguredDeviceForComNumber(int comNumber);

// The number of a "COM<n>" name in any letter case, or 0 for anything else.
int ComNumberFromPortName(const std::string& portName);

// Linux: the default table read backwards: the COM number of a device name
// such as "ttyUSB0" (no overrides), or 0 when the table has none for it.
int ComNumberForDeviceName(const std::string& deviceName);

// The number written in text[from..], or -1 when that is not all digits (or
// too large for an int).
int DigitsValue(const std::string& text, size_t from);

// How COM numbers name devices on this system, for usage texts: lines of at
// most 60 characters, each ending in a line break.
const char* PortNamingHelp();

// How a port is named to the operator: "COM%i".
std::string PortLabel(int comNumber);

// The run's device name for a port number: "COM%i" up to 9, "\\.\COM%i" above.
std::string ComDeviceName(int comNumber);

}  // namespace quillon
