#pragma once
#include "cli/modbus/ModbusCommand.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace quillon {

// A command line quillon-modbus cannot run; what() says why.
class ModbusArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses the arguments after the program name; throws ModbusArgumentError.
ModbusCommand ParseModbusArguments(const std::vector<std::string>& args);

}  // namespace quillon
