#pragma once
// The loader's process exit codes, for every front end.

#include <cstdint>

namespace quillon {

constexpr int32_t kExitSuccess = 0;          // programmed, or help shown
constexpr int32_t kExitCommandLine = 2;      // bad command line, or no firmware file at all
constexpr int32_t kExitLoadFailed = 3;       // the firmware file did not load
constexpr int32_t kExitNoDisplay = 1;        // the wizard found no display to show its window on
constexpr int32_t kExitRunFailed = 127;      // the programming run failed
constexpr int32_t kExitSignalBase = 128;     // + the signal that stopped the run

// quillon-modbus: the port would not open, or the request failed.
constexpr int32_t kExitRequestFailed = 1;

}  // namespace quillon
