#include "tests/modbus/CrcFrame.h"

#include "modbus/ModbusCrc.h"

namespace quillon::test {

std::vector<uint8_t> WithCrc(std::vector<uint8_t> frame)
{
    const uint16_t crc = ModbusCrc16(frame.data(), frame.size());
    frame.push_back(static_cast<uint8_t>(crc >> 8));
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    return frame;
}

}  // namespace quillon::test
