#pragma once
#include <string>

#include "devsim/KtcImage.h"

namespace quillon {

// Reads a firmware file for the device to compare against. Throws
// std::runtime_error naming the file and the fault when it is not well formed.
KtcImage ReadKtcFile(const std::string& path);

}  // namespace quillon
