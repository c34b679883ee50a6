#pragma once
// Modbus RTU: binary frames closed by a CRC-16, the end of a frame being the
// line falling silent. The driver's interval time-out finds that end, so a
// reply is read in two calls.

#include "modbus/ModbusFraming.h"

namespace quillon {

class CRtuFraming final : public CModbusFraming {
public:
    // Reads end at the inter-character silence, or after the character times
    // asked for plus the response time-out; writes are bounded the same way.
    CommTimeouts PortTimeouts(const FrameTimeouts& timeouts, uint32_t charTimeMs) const override;
    // Stores the CRC in the caller's query at `length` and `length` + 1,
    // growing it when shorter: the frame is the query itself.
    FrameView BuildFrame(std::vector<uint8_t>& query, size_t length,
                         std::vector<uint8_t>& scratch) const override;
    size_t ReplyBufferSize() const override;
    // Four bytes, then the rest up to the buffer's size; dumped to the trace.
    bool ReadReply(CSerialDevice& port, const FrameTimeouts& timeouts, std::FILE* trace,
                   std::vector<uint8_t>& buffer, size_t& count) const override;
    // An exception reply gives its status; otherwise the CRC over
    // `expectedLength` bytes (over the whole reply when 0) must hold, and the
    // reply without its CRC becomes `response` (and `raw`).
    int DecodeReply(std::vector<uint8_t>& raw, size_t count, std::vector<uint8_t>& response,
                    size_t expectedLength, size_t* receivedLength) const override;
    bool CanSendWithoutReply() const override { return true; }
};

}  // namespace quillon
