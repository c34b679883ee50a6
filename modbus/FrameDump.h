#pragma once
// The Modbus layer's frame dumps to its trace stream.

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace quillon {

// "<label> (%3i bytes): " then "0x%02x " per byte and a newline; nothing
// without a stream.
void DumpFrame(std::FILE* trace, const char* label, const uint8_t* data, size_t length);

}  // namespace quillon
