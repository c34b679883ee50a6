#include "modbus/RtuFraming.h"

#include "device/SerialDevice.h"
#include "modbus/FrameDump.h"
#include "modbus/ModbusCrc.h"
#include "modbus/ModbusStatus.h"

namespace quillon {

namespace {

constexpr uint8_t kExceptionFlag = 0x80;
constexpr size_t kReplyBufferSize = 256;
constexpr size_t kFirstRead = 4;

// Whether the two bytes after the first `length` carry their CRC; false when
// those bytes lie outside the buffer.
bool CrcMatches(const std::vector<uint8_t>& buffer, size_t length)
{
    if (length + 1 >= buffer.size()) {
        return false;
    }
    const uint16_t crc = ModbusCrc16(buffer.data(), length);
    return buffer[length] == (crc >> 8) && buffer[length + 1] == (crc & 0xFF);
}

class CRtuFraming final : public CModbusFraming {
public:
    // Reads end at the inter-character silence, or after the character times
    // asked for plus the response time-out; writes are bounded the same way.
    CommTimeouts PortTimeouts(const FrameTimeouts& timeouts, uint32_t charTimeMs) const override
    {
        CommTimeouts t;
        t.readInterval = timeouts.interCharMs;
        t.readTotalMultiplier = charTimeMs;
        t.readTotalConstant = timeouts.responseMs;
        t.writeTotalMultiplier = charTimeMs;
        t.writeTotalConstant = timeouts.responseMs;
        return t;
    }

    // Stores the CRC in the caller's query at `length` and `length` + 1,
    // growing it when shorter: the frame is the query itself.
    FrameView BuildFrame(std::vector<uint8_t>& query, size_t length,
                         std::vector<uint8_t>& /*scratch*/) const override
    {
        if (query.size() < length + 2) {
            query.resize(length + 2);
        }
        const uint16_t crc = ModbusCrc16(query.data(), length);
        query[length] = static_cast<uint8_t>(crc >> 8);
        query[length + 1] = static_cast<uint8_t>(crc & 0xFF);
        return {query.data(), length + 2};
    }

    size_t ReplyBufferSize() const override { return kReplyBufferSize; }

    // Four bytes, then the rest up to the buffer's size; dumped to the trace.
    bool ReadReply(CSerialDevice& port, const FrameTimeouts& /*timeouts*/, std::FILE* trace,
                   std::vector<uint8_t>& buffer, size_t& count) const override
    {
        // The port's own time-outs end both reads: the first takes 4 bytes, the
        // second the rest; both end when the line has been silent for the
        // inter-character time-out.
        count = 0;
        size_t received = 0;
        if (!port.Read(buffer.data(), kFirstRead, received)) {
            return false;
        }
        count = received;
        if (received == kFirstRead) {
            if (!port.Read(buffer.data() + kFirstRead, buffer.size() - kFirstRead, received, true)) {
                return false;
            }
            count += received;
        }
        DumpFrame(trace, " ReadResponse", buffer.data(), count);
        return true;
    }

    // An exception reply gives its status; otherwise the CRC over
    // `expectedLength` bytes (over the whole reply when 0) must hold, and the
    // reply without its CRC becomes `response` (and `raw`).
    int DecodeReply(std::vector<uint8_t>& raw, size_t count, std::vector<uint8_t>& response,
                    size_t expectedLength, size_t* receivedLength) const override
    {
        if (raw[1] > kExceptionFlag) {
            return CrcMatches(raw, 3) ? MODBUS_EXCEPTION_BASE + raw[2] : MODBUS_CRC_ERROR;
        }
        // Without a length the CRC runs over the whole frame, check field included,
        // against the two zero bytes after it: 0000 exactly when the frame is right.
        // A reply short of its length must fail too, although the CRC over a whole
        // frame followed by those zeros would pass.
        const size_t checked = expectedLength != 0 ? expectedLength : count;
        const bool tooShort = expectedLength != 0 && count < expectedLength + 2;
        if (tooShort || !CrcMatches(raw, checked)) {
            return MODBUS_CRC_ERROR;
        }
        const size_t length = (expectedLength == 0 && count > 2) ? count - 2 : expectedLength;
        raw.resize(length);
        response = raw;
        if (receivedLength != nullptr) {
            *receivedLength = length;
        }
        return MODBUS_OK;
    }

    // A broadcast gets no reply.
    bool CanSendWithoutReply() const override { return true; }
};

}  // namespace

const CModbusFraming& RtuFraming()
{
    static const CRtuFraming framing{};
    return framing;
}

}  // namespace quillon
