#pragma once
// Numbers typed by a person or a script into an option, read strictly: the
// whole text is the number, digits only (no sign, no white space), and nothing
// past the caller's limit. The command line of the loader itself reads its
// numbers as the C library does (core/NumberReaders.h); everything else reads
// them here.

#include <cstdint>
#include <string>

namespace quillon {

enum class NumberBase {
    Decimal,
    Hex,           // hex digits, "0x" before them allowed
    DecimalOrHex,  // hex with "0x" before the digits, decimal without
};

enum class NumberRead {
    Ok,
    NotANumber,  // empty, or a character that is no digit of the base
    TooLarge,    // above the limit
};

NumberRead ReadStrictNumber(const std::string& text, NumberBase base, uint64_t max, uint64_t& value);

}  // namespace quillon
