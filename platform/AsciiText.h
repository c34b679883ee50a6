#pragma once
// Letter case of the ASCII names the programs read (URL schemes, query keys,
// settings names), whatever the system's locale.

#include <string>

namespace quillon {

// The text with A-Z as a-z; every other byte as it stands.
std::string AsciiLower(std::string text);

}  // namespace quillon
