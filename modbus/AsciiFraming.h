#pragma once
// Modbus ASCII: ":" then two upper-case hex characters per byte and for the
// LRC, then CR LF. Reads return at once and the reader times the line itself.

#include "modbus/ModbusFraming.h"

namespace quillon {

class CAsciiFraming final : public CModbusFraming {
public:
    // Reads that return at once with what is buffered; writes without a limit.
    CommTimeouts PortTimeouts(const FrameTimeouts& timeouts, uint32_t charTimeMs) const override;
    // The character frame, written into `scratch`; the query is left as it is.
    FrameView BuildFrame(std::vector<uint8_t>& query, size_t length,
                         std::vector<uint8_t>& scratch) const override;
    size_t ReplyBufferSize() const override;
    // One character per read, up to CR LF or a silence of the time-out in
    // force; no dump.
    bool ReadReply(CSerialDevice& port, const FrameTimeouts& timeouts, std::FILE* trace,
                   std::vector<uint8_t>& buffer, size_t& count) const override;
    // The LRC must hold; the decoded bytes go to the front of `response`
    // (grown when short). `expectedLength` plays no part.
    int DecodeReply(std::vector<uint8_t>& raw, size_t count, std::vector<uint8_t>& response,
                    size_t expectedLength, size_t* receivedLength) const override;
    // A request needs its reply here.
    bool CanSendWithoutReply() const override { return false; }
};

}  // namespace quillon
