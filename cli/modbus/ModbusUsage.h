#pragma once
#include <string>

namespace quillon {

// The one-line synopsis shown with argument errors.
std::string ModbusUsageLine();

// The --help text: options and every request.
std::string ModbusHelpText();

}  // namespace quillon
