#pragma once
// A serial line and its time-outs in the records of the Win32 calls.

#include <windows.h>
// Capability masks of COMMPROP that would hide our parity codes of the same names.
#undef PARITY_NONE
#undef PARITY_ODD
#undef PARITY_EVEN
#undef PARITY_MARK
#undef PARITY_SPACE

#include "device/CommTimeouts.h"
#include "device/SerialLineSettings.h"

namespace quillon {

// The DCB for a line, built from zero; every field not named is 0.
DCB BuildDcb(const SerialLineSettings& line);

COMMTIMEOUTS ToCommTimeouts(const CommTimeouts& timeouts);

}  // namespace quillon
