#pragma once
// Modbus ASCII: ":" then two upper-case hex characters per byte and for the
// LRC, then CR LF. Reads return at once and the reader times the line itself;
// a request always waits for its reply.

#include "modbus/ModbusFraming.h"

namespace quillon {

// The one ASCII framing; it keeps no state.
const CModbusFraming& AsciiFraming();

}  // namespace quillon
