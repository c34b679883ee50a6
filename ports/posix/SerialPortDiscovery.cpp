#include "ports/SerialPortDiscovery.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include "network/NetworkPortAddress.h"
#include "ports/NetworkPortList.h"
#include "ports/PortNames.h"
#include "ports/posix/UdevPortNames.h"

extern char** environ;

namespace quillon {

namespace {

constexpr const char kRealSysfs[] = "/sys";

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

std::string SysfsRoot()
{
    const char* root = std::getenv("QUILLON_SYSFS_ROOT");
    return root && *root ? root : kRealSysfs;
}

// Reports every QUILLON_COM<n>=<device>; false when the callback said stop.
bool ReportOverrides(SerialPortCallback callback, void* context)
{
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        if (variable.compare(0, std::strlen(kComOverridePrefix), kComOverridePrefix) != 0)
            continue;
        const size_t equals = variable.find('=');
        if (equals == std::string::npos || equals + 1 == variable.size())
            continue;
        // "QUILLON_COM7" without its prefix is the port name "COM7".
        const size_t nameStart = std::strlen(kComOverridePrefix) - std::strlen("COM");
        const std::string portName = variable.substr(nameStart, equals - nameStart);
        const int comNumber = ComNumberFromPortName(portName);
        if (comNumber == 0 || portName != PortLabel(comNumber))  // only the form the lookup uses
            continue;
        const SerialPortInfo info{PortLabel(comNumber),
                                  variable.substr(0, equals) + " (" +
                                      ShownNetworkPortName(variable.substr(equals + 1)) + ")"};
        if (callback(context, info) == 0)
            return false;
    }
    return true;
}

// A tty is a port when a device stands behind it, and, for a UART, when the
// UART exists: the 8250 driver registers ttyS placeholders of type 0 (unknown)
// for ports that may not be fitted.
bool HasHardware(const std::string& ttyDir)
{
    struct stat info{};
    if (::stat((ttyDir + "/device").c_str(), &info) != 0)
        return false;
    std::ifstream typeFile(ttyDir + "/type");
    int type = -1;
    return !(typeFile >> type) || type != 0;
}

std::string FriendlyName(const std::string& root, const std::string& ttyName, const std::string& portName)
{
    // A fake tree has no udev database behind it.
    const std::string display = root == kRealSysfs ? UdevDisplayName(ttyName) : std::string();
    return (display.empty() ? portName : display) + " (" + ttyName + ")";
}

// Reports the hardware ports of /sys/class/tty that the COM table names and no
// override has taken; false with errno when the tree cannot be read.
bool ReportSysfsPorts(SerialPortCallback callback, void* context)
{
    const std::string root = SysfsRoot();
    const std::string classDir = root + "/class/tty";
    std::unique_ptr<DIR, DirCloser> dir(::opendir(classDir.c_str()));
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string ttyName = entry->d_name;
        const int comNumber = ComNumberForDeviceName(ttyName);
        if (comNumber == 0 || !ConfiguredDeviceForComNumber(comNumber).empty() ||
            !HasHardware(classDir + "/" + ttyName))
            continue;
        const std::string portName = PortLabel(comNumber);
        if (callback(context, SerialPortInfo{portName, FriendlyName(root, ttyName, portName)}) == 0)
            break;
    }
    return true;
}

}  // namespace

bool EnumerateSerialPorts(SerialPortCallback callback, void* context)
{
    if (callback == nullptr) {
        errno = EINVAL;
        return false;
    }
    return !ReportOverrides(callback, context) || !ReportNetworkPortSettings(callback, context) ||
           ReportSysfsPorts(callback, context);
}

}  // namespace quillon
