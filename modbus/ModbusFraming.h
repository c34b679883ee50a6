#pragma once
// One framing of the Modbus serial line (RTU or ASCII), as the master on a
// local port uses it: the port time-outs it reads and writes under, the frame
// it puts on the line, how it reads a reply off the line and checks it. The
// master keeps the port, the lock and the transaction steps, and asks the
// framing its mode chooses.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "device/CommTimeouts.h"

namespace quillon {

class CSerialDevice;

// The master's time-outs, in ms.
struct FrameTimeouts {
    uint32_t responseMs;   // for a reply to start
    uint32_t interCharMs;  // the longest silence inside a reply
};

// Bytes that go on the line, held by the caller's query or by the scratch
// vector given to BuildFrame.
struct FrameView {
    const uint8_t* data;
    size_t length;
};

class CModbusFraming {
public:
    virtual ~CModbusFraming() = default;

    // The port's read and write time-outs; charTimeMs is one character's time
    // on the line, in whole ms.
    virtual CommTimeouts PortTimeouts(const FrameTimeouts& timeouts, uint32_t charTimeMs) const = 0;

    // The frame of the request's first `length` bytes (address, function,
    // data), check field included.
    virtual FrameView BuildFrame(std::vector<uint8_t>& query, size_t length,
                                 std::vector<uint8_t>& scratch) const = 0;

    // How many bytes a reply is read into.
    virtual size_t ReplyBufferSize() const = 0;

    // Reads one reply off the line into `buffer` (sized ReplyBufferSize()):
    // `count` bytes came, 0 when the line stayed silent. false when a read
    // failed.
    virtual bool ReadReply(CSerialDevice& port, const FrameTimeouts& timeouts, std::FILE* trace,
                           std::vector<uint8_t>& buffer, size_t& count) const = 0;

    // Checks the reply read into `raw`'s first `count` bytes and hands its
    // bytes without the check field to `response`. Returns a MODBUS_* status.
    virtual int DecodeReply(std::vector<uint8_t>& raw, size_t count, std::vector<uint8_t>& response,
                            size_t expectedLength, size_t* receivedLength) const = 0;

    // Whether a request may go out with no reply read (a broadcast).
    virtual bool CanSendWithoutReply() const = 0;
};

}  // namespace quillon
