#pragma once
// The Modbus steps before the handshake: a controller put into pass-through
// mode (to reach a meter behind it) and the reset frame of -r.

#include <string>

#include "programmer/RunState.h"
#include "serial/ComPort.h"

namespace quillon {

// Pass-through through the Modbus master on the run's COM port. Ends the run
// only when that port cannot be opened; a request that fails goes on.
RunEnd PutControllerInPassThrough(RunState& state);

// Sends m_resetRequest twice through the run's (closed) port at the product's
// reset baud rate and closes the port again.
RunEnd SendResetFrame(RunState& state, CComPort& port, const std::string& deviceName);

}  // namespace quillon
