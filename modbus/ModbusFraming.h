#pragma once
// RTU and ASCII framing of the Modbus serial line.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace quillon {

// RTU: stores the CRC of the first `length` bytes at `length` and `length` + 1,
// growing the frame when it is shorter.
void AppendRtuCrc(std::vector<uint8_t>& frame, size_t length);

// RTU: whether the two bytes after the first `length` carry their CRC; false
// when those bytes lie outside the buffer.
bool RtuCrcMatches(const std::vector<uint8_t>& buffer, size_t length);

// ASCII: ":" + two upper-case hex characters per byte and for the LRC + CR LF.
std::vector<uint8_t> EncodeAsciiFrame(const std::vector<uint8_t>& data, size_t length);

// ASCII: the byte written as the two characters at `text`; only "0"-"9" and
// upper-case "A"-"F" count, any other character reads as nibble 0.
uint8_t DecodeHexByte(const uint8_t* text);

// Frame dump to the trace stream: "<label> (%3i bytes): " then "0x%02x " per
// byte and a newline.
void DumpFrame(std::FILE* trace, const char* label, const uint8_t* data, size_t length);

}  // namespace quillon
