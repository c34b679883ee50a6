#pragma once
// The three ways the command line reads numbers, in the manner of the C
// library's atoi, strtoul and strtol, but always in 32 bits (a Windows long).

#include <cstdint>
#include <string>

namespace quillon {

// Leading white space, optional sign, digits up to the first other character;
// no digits gives 0 and trailing text is ignored. Saturates on overflow.
int32_t ReadWholeNumber(const std::string& text);

// Leading white space, optional sign, decimal digits. false unless the number
// reaches the end of the text. A minus sign negates modulo 2^32; overflow
// saturates at 0xFFFFFFFF.
bool ReadUnsignedDecimal(const std::string& text, uint32_t& value);

// As ReadUnsignedDecimal for a signed 32-bit value (overflow saturates).
bool ReadSignedDecimal(const std::string& text, int32_t& value);

}  // namespace quillon
