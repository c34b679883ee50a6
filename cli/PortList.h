#pragma once
// --list-ports: the serial ports of this machine, one a line.

#include <cstdio>

namespace quillon {

// Prints "COM<n>  <device>  <friendly name>" for every port found, marking
// the ports inside TLS, or a note that there is none; returns the exit code
// (0). A URL shows without its query.
int PrintSerialPortList(std::FILE* out);

}  // namespace quillon
