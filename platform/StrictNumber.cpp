/*
 * Converts a whole text to an unsigned number digit by digit, writing value only on success.
 */
#include "platform/StrictNumber.h"

namespace quillon {

namespace {

bool HasHexPrefix(const std::string& text)
{
    // A bare "0x" is no prefix, so its x is then rejected as a digit.
    return text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

int DigitValue(char c, unsigned radix)
{
    int digit = -1;
    if (c >= '0' && c <= '9')
        digit = c - '0';
    else if (c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
    return digit >= 0 && static_cast<unsigned>(digit) < radix ? digit : -1;
}

}  // namespace

NumberRead ReadStrictNumber(const std::string& text, NumberBase base, uint64_t max, uint64_t& value)
{
    const bool prefixed = base != NumberBase::Decimal && HasHexPrefix(text);
    const unsigned radix = base == NumberBase::Hex || prefixed ? 16 : 10;
    const size_t from = prefixed ? 2 : 0;
    if (text.size() == from)
        return NumberRead::NotANumber;
    uint64_t number = 0;
    bool tooLarge = false;
    // The limit is tested before multiplying, so number cannot overflow. With max 255 in decimal,
    // 25 may take a 5, as (255 - 5) / 10 is 25, but not a 6, which gives 24. Checking digit > max
    // first keeps the subtraction from wrapping.
    for (size_t i = from; i < text.size(); ++i) {
        const int digit = DigitValue(text[i], radix);
        if (digit < 0)
            return NumberRead::NotANumber;
        // Past the limit the digits are still checked, but no longer added up.
        tooLarge = tooLarge || static_cast<uint64_t>(digit) > max ||
                   number > (max - static_cast<uint64_t>(digit)) / radix;
        if (!tooLarge)
            number = number * radix + static_cast<uint64_t>(digit);
    }
    // Reached only when all characters were digits: "999x" under a limit of 10 is NotANumber.
    if (tooLarge)
        return NumberRead::TooLarge;
    value = number;
    return NumberRead::Ok;
}

}  // namespace quillon
