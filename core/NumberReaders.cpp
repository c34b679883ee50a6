/*
 * Turns command-line text into 32-bit numbers, with overflow clamped rather than reported. One
 * scan collects sign, digits and end position; the three public readers differ in how they narrow
 * its magnitude and in whether the number must end the text.
 */
#include "core/NumberReaders.h"

#include <limits>

namespace quillon {

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The common scan: white space, sign, digits. The magnitude saturates just
// above 2^32 so every caller can detect its own overflow.
struct ScannedNumber {
    bool m_bNegative = false;
    bool m_bHasDigits = false;
    uint64_t m_nMagnitude = 0;
    size_t m_nEnd = 0;  // index after the last digit; 0 when there are none
};

ScannedNumber Scan(const std::string& text)
{
    // Once capped, a magnitude stays capped, and 2^33 * 10 + 9 still fits in 64 bits, so no number
    // of digits can make the multiplication wrap.
    constexpr uint64_t kCap = uint64_t{1} << 33;
    ScannedNumber result;
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) {
        ++i;
    }
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        result.m_bNegative = text[i] == '-';
        ++i;
    }
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        result.m_bHasDigits = true;
        const uint64_t next = result.m_nMagnitude * 10 + static_cast<uint64_t>(text[i] - '0');
        result.m_nMagnitude = next < kCap ? next : kCap;
    }
    // Without digits the end is 0, so "-" or "abc" fails the callers' end test, while an empty
    // text has size 0 and passes with value 0.
    result.m_nEnd = result.m_bHasDigits ? i : 0;
    return result;
}

int32_t ToSigned(const ScannedNumber& n)
{
    constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    if (n.m_bNegative) {
        // The negative side reaches one further: -2147483648 is exactly the minimum. Negating in
        // 64 bits avoids signed overflow.
        return n.m_nMagnitude > kMax + 1 ? std::numeric_limits<int32_t>::min()
                                         : static_cast<int32_t>(-static_cast<int64_t>(n.m_nMagnitude));
    }
    return n.m_nMagnitude > kMax ? std::numeric_limits<int32_t>::max()
                                 : static_cast<int32_t>(n.m_nMagnitude);
}

}  // namespace

int32_t ReadWholeNumber(const std::string& text)
{
    return ToSigned(Scan(text));
}

bool ReadUnsignedDecimal(const std::string& text, uint32_t& value)
{
    const ScannedNumber n = Scan(text);
    if (n.m_nMagnitude > std::numeric_limits<uint32_t>::max()) {
        value = std::numeric_limits<uint32_t>::max();
    } else {
        const auto magnitude = static_cast<uint32_t>(n.m_nMagnitude);
        // "-1" becomes 0xFFFFFFFF.
        value = n.m_bNegative ? 0u - magnitude : magnitude;
    }
    return n.m_nEnd == text.size();
}

bool ReadSignedDecimal(const std::string& text, int32_t& value)
{
    const ScannedNumber n = Scan(text);
    value = ToSigned(n);
    return n.m_nEnd == text.size();
}

}  // namespace quillon
