#include "ports/posix/UdevPortNames.h"

#include <libudev.h>

#include <cctype>
#include <memory>

namespace quillon {

namespace {

struct UdevDeleter {
    void operator()(udev* context) const { udev_unref(context); }
    void operator()(udev_device* device) const { udev_device_unref(device); }
};
using UdevPtr = std::unique_ptr<udev, UdevDeleter>;
using UdevDevicePtr = std::unique_ptr<udev_device, UdevDeleter>;

std::string Property(udev_device* device, const char* name)
{
    const char* value = udev_device_get_property_value(device, name);
    return value ? value : std::string();
}

// The product string of the device itself is what the operator reads on the
// adapter's box; a bare product number (CDC devices) says nothing, so the
// hardware database's name is taken then.
std::string ModelName(udev_device* device)
{
    std::string model = DecodeUdevString(Property(device, "ID_MODEL_ENC"));
    if (model.empty())
        model = Property(device, "ID_MODEL");
    const bool bOnlyNumber = model.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    if (bOnlyNumber)
        model = Property(device, "ID_MODEL_FROM_DATABASE");
    return model;
}

std::string VendorName(udev_device* device)
{
    std::string vendor = Property(device, "ID_VENDOR_FROM_DATABASE");
    return vendor.empty() ? DecodeUdevString(Property(device, "ID_VENDOR_ENC")) : vendor;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string DecodeUdevString(const std::string& encoded)
{
    std::string decoded;
    for (size_t i = 0; i < encoded.size(); ++i) {
        const bool bEscape = encoded[i] == '\\' && i + 3 < encoded.size() && encoded[i + 1] == 'x' &&
                             std::isxdigit(static_cast<unsigned char>(encoded[i + 2])) &&
                             std::isxdigit(static_cast<unsigned char>(encoded[i + 3]));
        if (bEscape) {
            decoded += static_cast<char>(std::stoi(encoded.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            decoded += encoded[i];
        }
    }
    return Trimmed(decoded);
}

std::string UdevDisplayName(const std::string& ttyName)
{
    UdevPtr context(udev_new());
    if (!context)
        return {};
    UdevDevicePtr device(udev_device_new_from_subsystem_sysname(context.get(), "tty", ttyName.c_str()));
    if (!device)
        return {};
    const std::string model = ModelName(device.get());
    return model.empty() ? VendorName(device.get()) : model;
}

}  // namespace quillon
