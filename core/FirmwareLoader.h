#pragma once
#include <string>

#include "core/ProgramOptions.h"

namespace quillon {

// Loads and validates a firmware file into the options record. On failure an
// error box has been shown and the record is left exactly as it was.
bool LoadFirmwareFile(const std::string& path, ProgramOptions& options);

}  // namespace quillon
