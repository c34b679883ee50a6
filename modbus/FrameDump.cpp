#include "modbus/ModbusFraming.h"

#include "modbus/ModbusCrc.h"

#include <algorithm>

namespace quillon {

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

uint8_t HexNibble(uint8_t c)
{
    if (c >= '0' && c <= '9') {
        return static_cast<uint8_t>(c - '0');
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<uint8_t>(c - 'A' + 10);
    }
    return 0;
}

void PutHexByte(std::vector<uint8_t>& out, uint8_t value)
{
    out.push_back(static_cast<uint8_t>(kHexDigits[value >> 4]));
    out.push_back(static_cast<uint8_t>(kHexDigits[value & 0x0F]));
}

}  // namespace

void AppendRtuCrc(std::vector<uint8_t>& frame, size_t length)
{
    if (frame.size() < length + 2) {
        frame.resize(length + 2);
    }
    const uint16_t crc = ModbusCrc16(frame.data(), length);
    frame[length] = static_cast<uint8_t>(crc >> 8);
    frame[length + 1] = static_cast<uint8_t>(crc & 0xFF);
}

bool RtuCrcMatches(const std::vector<uint8_t>& buffer, size_t length)
{
    if (length + 1 >= buffer.size()) {
        return false;
    }
    const uint16_t crc = ModbusCrc16(buffer.data(), length);
    return buffer[length] == (crc >> 8) && buffer[length + 1] == (crc & 0xFF);
}

std::vector<uint8_t> EncodeAsciiFrame(const std::vector<uint8_t>& data, size_t length)
{
    // Bytes the caller's vector lacks count as zeros, as in RTU framing.
    std::vector<uint8_t> bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(
                                                              std::min(length, data.size())));
    bytes.resize(length);
    std::vector<uint8_t> frame;
    frame.reserve(2 * length + 5);
    frame.push_back(':');
    for (uint8_t b : bytes) {
        PutHexByte(frame, b);
    }
    PutHexByte(frame, ModbusLrc(bytes.data(), length));
    frame.push_back('\r');
    frame.push_back('\n');
    return frame;
}

uint8_t DecodeHexByte(const uint8_t* text)
{
    return static_cast<uint8_t>((HexNibble(text[0]) << 4) | HexNibble(text[1]));
}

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
