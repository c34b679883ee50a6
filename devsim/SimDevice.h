#pragma once
#include <optional>

#include "devsim/KtcImage.h"
#include "devsim/SimOptions.h"

namespace quillon {

class CDeviceLink;
struct SimReport;

// The whole simulated device: its pseudo-terminal, the controller and
// bootloader sides in the order the loader meets them, and the summary.
class CSimDevice {
public:
    explicit CSimDevice(SimOptions options);  // reads the expected file; throws std::runtime_error

    // Prints the port path, plays the device, prints the summary; returns the exit code.
    int Run();

private:
    void Play(CDeviceLink& link, SimReport& report);
    void Publish(const SimReport& report) const;

    SimOptions m_options;
    std::optional<KtcImage> m_expected;
    uint32_t m_nProductId;
};

}  // namespace quillon
