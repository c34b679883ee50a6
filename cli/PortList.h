#pragma once
// --list-ports: the serial ports of this machine, one a line.

#include <cstdio>

namespace quillon {

// Prints "COM<n>  <device>  <friendly name>" for every port found, or a note
// that there is none; returns the exit code (0).
int PrintSerialPortList(std::FILE* out);

}  // namespace quillon
