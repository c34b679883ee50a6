/*
 * Builds the frames that tests send or expect, each with its check value: binary with a CRC, or
 * hex text with an LRC.
 */
#include "tests/modbus/CrcFrame.h"

#include "modbus/ModbusCrc.h"

#include <cstdio>
#include <string>

namespace quillon::test {

std::vector<uint8_t> WithCrc(std::vector<uint8_t> frame)
{
    const uint16_t crc = ModbusCrc16(frame.data(), frame.size());
    // ModbusCrc16 holds the first byte to send in its high half: 0xBC0A goes out as BC 0A.
    frame.push_back(static_cast<uint8_t>(crc >> 8));
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    return frame;
}

std::vector<uint8_t> AsciiFrame(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> withLrc = bytes;
    withLrc.push_back(ModbusLrc(bytes.data(), bytes.size()));
    std::string text = ":";
    for (const uint8_t byte : withLrc) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", byte);
        text += hex;
    }
    text += "\r\n";
    return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace quillon::test
