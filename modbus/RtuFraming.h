#pragma once
// Modbus RTU: binary frames closed by a CRC-16, the end of a frame being the
// line falling silent. The driver's interval time-out finds that end, so a
// reply is read in two calls. The CRC is stored in the caller's query.

#include "modbus/ModbusFraming.h"

namespace quillon {

// The one RTU framing; it keeps no state.
const CModbusFraming& RtuFraming();

}  // namespace quillon
