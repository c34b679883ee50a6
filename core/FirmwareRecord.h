#pragma once
#include <cstddef>
#include <cstdint>

namespace quillon {

// One record of a firmware file, held by value.
struct FirmwareRecord {
    static constexpr uint32_t kMaxDataLength = 16;

    uint32_t m_nDataLength = 0;
    uint8_t m_data[kMaxDataLength] = {};
    uint16_t m_nCrc = 0;

    // The bytes that go on the wire: data, then CRC high byte, then low byte.
    // Writes nothing and returns 0 when capacity is too small.
    uint32_t GetTransmitBytes(uint8_t* buffer, size_t capacity) const;
};

}  // namespace quillon
