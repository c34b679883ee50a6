/*
 * Writes one frame as a line of hex text; each byte, the last included, is followed by a space.
 */
#include "modbus/FrameDump.h"

namespace quillon {

void DumpFrame(std::FILE* trace, const char* label, const uint8_t* data, size_t length)
{
    if (trace == nullptr) {
        return;
    }
    std::fprintf(trace, "%s (%3i bytes): ", label, static_cast<int>(length));
    for (size_t i = 0; i < length; ++i) {
        std::fprintf(trace, "0x%02x ", data[i]);
    }
    std::fprintf(trace, "\n");
}

}  // namespace quillon
