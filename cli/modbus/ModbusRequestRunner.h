#pragma once
#include "cli/modbus/ModbusCommand.h"
#include "modbus/Modbus.h"

#include <ostream>

namespace quillon {

// Runs the command's request on an open master, prints the result to `out`
// and failures to `err`; returns the exit code (kExitSuccess or kExitRequestFailed).
int RunModbusRequest(CModbus& modbus, const ModbusCommand& command, std::ostream& out,
                     std::ostream& err);

}  // namespace quillon
