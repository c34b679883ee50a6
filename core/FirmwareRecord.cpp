/*
 * Lays a record out in the byte order in which it is transmitted.
 */
#include "core/FirmwareRecord.h"

#include <cstring>

namespace quillon {

uint32_t FirmwareRecord::GetTransmitBytes(uint8_t* buffer, size_t capacity) const
{
    const size_t total = static_cast<size_t>(m_nDataLength) + 2;
    // A full record of 16 data bytes needs room for 18; the second test keeps the copy inside
    // m_data.
    if (capacity < total || m_nDataLength > kMaxDataLength) {
        return 0;
    }
    std::memcpy(buffer, m_data, m_nDataLength);
    buffer[m_nDataLength] = static_cast<uint8_t>(m_nCrc >> 8);
    buffer[m_nDataLength + 1] = static_cast<uint8_t>(m_nCrc & 0xFF);
    return static_cast<uint32_t>(total);
}

}  // namespace quillon
