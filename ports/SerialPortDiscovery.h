#pragma once
// The serial ports of this machine, by COM name and the name a desktop shows.
// Windows: the device instances of the ports class in the registry's
// enumeration tree (HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum).
// Linux: the devices of /sys/class/tty with real hardware behind them that the
// COM table names, plus every QUILLON_COM<n> override; QUILLON_SYSFS_ROOT
// replaces /sys (tests build a fake tree there). On both, the ports on device
// servers of the settings' Ports group.

#include <string>
#include <vector>

namespace quillon {

struct SerialPortInfo {
    std::string m_strPortName;      // "COM33"
    std::string m_strFriendlyName;  // "FT232R USB UART (ttyUSB0)"
};

// Non-zero: go on; zero: stop the walk. The info is valid during the call only.
using SerialPortCallback = int (*)(void* context, const SerialPortInfo& info);

// true when the walk went through or the callback stopped it; false on an
// error, with the system's error number left as errno (Linux) or as the
// thread's last error (Windows); a null callback is EINVAL or
// ERROR_INVALID_PARAMETER.
bool EnumerateSerialPorts(SerialPortCallback callback, void* context);

// Every port found, sorted by port name as text without regard to case (COM10
// before COM2), duplicates dropped. Always true.
bool GetSerialPortList(std::vector<SerialPortInfo>& list);

}  // namespace quillon
