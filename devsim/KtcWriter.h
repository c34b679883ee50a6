#pragma once
#include <string>

#include "devsim/KtcImage.h"

namespace quillon {

// Writes a well-formed firmware file in the layout of the image's minor
// version. The file appears whole or not at all. Throws std::runtime_error
// when the image cannot be expressed in that layout or the write fails.
void WriteKtcFile(const std::string& path, const KtcImage& image);

}  // namespace quillon
