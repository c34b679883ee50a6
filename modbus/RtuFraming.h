#pragma once
// Reading a Modbus reply as it came off the line, one function per framing:
// the check field, an exception reply, and the bytes handed to the request.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillon {

// How many bytes an RTU reply is read into.
inline constexpr size_t kRtuReplyBufferSize = 256;

// RTU: `raw` is the read buffer, its first `count` bytes received. An
// exception reply gives its status; otherwise the CRC over `expectedLength`
// bytes (over the whole reply when 0) must hold, and the reply without its
// CRC becomes `response` (and `raw`). Returns a MODBUS_* status.
int DecodeRtuReply(std::vector<uint8_t>& raw, size_t count, std::vector<uint8_t>& response,
                   size_t expectedLength, size_t* receivedLength);

// ASCII: ":" address function data LRC CR LF in `raw`'s first `count`
// characters, two per byte. The LRC must hold; the decoded bytes go to the
// front of `response` (grown when short). Returns a MODBUS_* status.
int DecodeAsciiReply(const std::vector<uint8_t>& raw, size_t count, std::vector<uint8_t>& response,
                     size_t* receivedLength);

}  // namespace quillon
