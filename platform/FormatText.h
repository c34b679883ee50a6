#pragma once
#include <cstdarg>
#include <cstddef>
#include <string>

namespace quillon {

// printf-style formatting into a fixed buffer of `capacity` bytes, as the
// system's log and trace lines are built: longer text is cut to capacity - 1
// characters; a format error gives an empty text.
std::string FormatTruncated(size_t capacity, const char* format, va_list args);

}  // namespace quillon
