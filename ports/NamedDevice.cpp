#include "ports/NamedDevice.h"

#include <mutex>

#include "ports/PortNames.h"

namespace quillon {

namespace {

struct Named {
    std::mutex lock;
    std::string device;
};

Named& TheNamedDevice()
{
    static Named named;
    return named;
}

}  // namespace

int NameDevice(const std::string& device)
{
    if (const int number = ComNumberFromPortName(WithoutDeviceNamespace(device)))
        return number;
    Named& named = TheNamedDevice();
    std::lock_guard<std::mutex> guard(named.lock);
    named.device = device;
    return kNamedDeviceComNumber;
}

std::string NamedDeviceForComNumber(int comNumber)
{
    if (comNumber != kNamedDeviceComNumber)
        return {};
    Named& named = TheNamedDevice();
    std::lock_guard<std::mutex> guard(named.lock);
    return named.device;
}

}  // namespace quillon
