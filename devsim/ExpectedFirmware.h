#pragma once
#include <string>

#include "devsim/KtcImage.h"

namespace quillon {

// Reads the firmware file the device compares the received records against,
// with the loader's own reader so both sides agree on the format. Throws
// std::runtime_error naming the file and the reader's reason when it cannot.
KtcImage ReadExpectedFirmware(const std::string& path);

}  // namespace quillon
