#pragma once
// A serial line in termios form: raw bytes, reads that return at once (VMIN
// and VTIME 0: the waits are done with poll), the framing and flow control of
// the settings.

#include <termios.h>

#include "device/SerialLineSettings.h"

namespace quillon {

// Fills a raw termios from the settings; false when a value has no termios
// form (data bits outside 5..8, an unknown parity or stop-bits code). A rate
// without a POSIX speed constant is left at 9600 here (ApplyLine sets it).
bool BuildTermios(const SerialLineSettings& settings, termios& tio);

// Writes the settings to a tty, rates without a POSIX constant through the
// kernel's arbitrary-rate record.
bool ApplyLine(int fd, const SerialLineSettings& settings);

}  // namespace quillon
