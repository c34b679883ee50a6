#pragma once
#include <optional>

#include "devsim/BootloaderSide.h"
#include "devsim/KtcImage.h"
#include "devsim/SimOptions.h"

namespace quillon {

class CDeviceLink;
struct SimReport;

// The whole simulated device: its pseudo-terminal, the controller and
// bootloader sides in the order the loader meets them, and the summary. With
// --devices, a batch of them one after another on the same line, each with
// its own options, image check and summary.
class CSimDevice {
public:
    explicit CSimDevice(SimOptions options);  // reads the expected file; throws std::runtime_error

    // Prints the port path, plays the device, prints the summary; returns the exit code.
    int Run();

private:
    // One device of the batch from power-on to its end; returns the exit code.
    int PlayDevice(CDeviceLink& line, uint32_t device);
    CBootloaderSide::Outcome Play(CDeviceLink& link, const SimOptions& options, SimReport& report);
    void Publish(const SimReport& report, uint32_t device) const;

    SimOptions m_options;
    std::optional<KtcImage> m_expected;
};

}  // namespace quillon
