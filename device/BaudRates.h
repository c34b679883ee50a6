#pragma once
// The line rates the programs know, in one table: the loader's own rates (the
// rates its serial port opens at) and the further standard rates a Modbus
// line may use.

#include <cstdint>

namespace quillon {

// The loader's rate for a requested one: a rate of its table unchanged,
// anything else 9600.
int LoaderBaudRate(int requestedBaudRate);

// Whether a rate is one of the table's (the loader's or a further standard one).
bool IsKnownBaudRate(uint32_t baudRate);

}  // namespace quillon
