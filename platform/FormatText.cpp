/*
 * Formats into a zeroed buffer whose last byte is the terminator, so capacity 8 keeps at most
 * seven characters.
 */
#include "platform/FormatText.h"

#include <cstdio>
#include <vector>

namespace quillon {

std::string FormatTruncated(size_t capacity, const char* format, va_list args)
{
    std::vector<char> buffer(capacity, '\0');
    if (capacity == 0 || std::vsnprintf(buffer.data(), capacity, format, args) < 0)
        return {};
    return std::string(buffer.data());
}

}  // namespace quillon
