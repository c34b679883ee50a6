#pragma once
#include "core/ProgramOptions.h"

namespace quillon {

// --info: loads and validates the file named on the command line and prints
// what the loader would program. Returns the exit code: 0, 2 when no file was
// named, 3 when the file does not load (also an empty -f).
int RunInfo(ProgramOptions& options);

}  // namespace quillon
