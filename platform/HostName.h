#pragma once
// The machine's name on the network, for records that say where they were made.

#include <string>

namespace quillon {

// Empty when the system does not tell.
std::string HostName();

}  // namespace quillon
