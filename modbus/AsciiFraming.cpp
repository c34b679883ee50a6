#include "modbus/AsciiFraming.h"

#include <algorithm>

#include "device/SerialDevice.h"
#include "modbus/ModbusCrc.h"
#include "modbus/ModbusStatus.h"
#include "platform/Deadline.h"

namespace quillon {

namespace {

constexpr uint8_t kExceptionFlag = 0x80;
constexpr size_t kReplyBufferSize = 512;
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

// Only "0"-"9" and upper-case "A"-"F" count; any other character reads as
// nibble 0.
uint8_t DecodeHexByte(const uint8_t* text)
{
    return static_cast<uint8_t>((HexNibble(text[0]) << 4) | HexNibble(text[1]));
}

void PutHexByte(std::vector<uint8_t>& out, uint8_t value)
{
    out.push_back(static_cast<uint8_t>(kHexDigits[value >> 4]));
    out.push_back(static_cast<uint8_t>(kHexDigits[value & 0x0F]));
}

class CAsciiFraming final : public CModbusFraming {
public:
    // Reads that return at once with what is buffered; writes without a limit.
    CommTimeouts PortTimeouts(const FrameTimeouts& /*timeouts*/, uint32_t /*charTimeMs*/) const override
    {
        return CommTimeouts::ImmediateReads();
    }

    // The character frame, written into `scratch`; the query is left as it is.
    FrameView BuildFrame(std::vector<uint8_t>& query, size_t length,
                         std::vector<uint8_t>& scratch) const override
    {
        // Bytes the caller's vector lacks count as zeros, as in RTU framing.
        const size_t present = std::min(length, query.size());
        std::vector<uint8_t> bytes(query.begin(), query.begin() + static_cast<std::ptrdiff_t>(present));
        bytes.resize(length);
        scratch.clear();
        scratch.reserve(2 * length + 5);
        scratch.push_back(':');
        for (uint8_t b : bytes) {
            PutHexByte(scratch, b);
        }
        PutHexByte(scratch, ModbusLrc(bytes.data(), length));
        scratch.push_back('\r');
        scratch.push_back('\n');
        return {scratch.data(), scratch.size()};
    }

    size_t ReplyBufferSize() const override { return kReplyBufferSize; }

    // One character per read, up to CR LF or a silence of the time-out in
    // force; no dump.
    bool ReadReply(CSerialDevice& port, const FrameTimeouts& timeouts, std::FILE* /*trace*/,
                   std::vector<uint8_t>& buffer, size_t& count) const override
    {
        // The response time-out holds until the first character, the
        // inter-character time-out after each one.
        count = 0;
        CDeadline silenceEnd = CDeadline::In(timeouts.responseMs);
        for (;;) {
            const InputWait ready = port.WaitForInput(silenceEnd);
            if (ready == InputWait::Failed || ready == InputWait::HungUp) {
                return false;
            }
            if (ready != InputWait::Input) {
                return true;  // silent for the time in force: the bytes so far are the reply
            }
            if (count >= buffer.size()) {
                return false;
            }
            size_t received = 0;
            if (!port.Read(&buffer[count], 1, received)) {
                return false;
            }
            if (received == 0) {
                continue;
            }
            ++count;
            silenceEnd = CDeadline::In(timeouts.interCharMs);
            if (count > 5 && buffer[count - 2] == '\r' && buffer[count - 1] == '\n') {
                return true;
            }
        }
    }

    // The LRC must hold; the decoded bytes go to the front of `response`
    // (grown when short). `expectedLength` plays no part.
    int DecodeReply(std::vector<uint8_t>& raw, size_t count, std::vector<uint8_t>& response,
                    size_t /*expectedLength*/, size_t* receivedLength) const override
    {
        if (count < 5) {
            return MODBUS_CRC_ERROR;
        }
        // ":" address function data LRC CR LF, two characters per byte.
        const size_t length = (count - 5) / 2;
        std::vector<uint8_t> bytes(length);
        for (size_t i = 0; i < length; ++i) {
            bytes[i] = DecodeHexByte(&raw[1 + 2 * i]);
        }
        if (DecodeHexByte(&raw[count - 4]) != ModbusLrc(bytes.data(), length)) {
            return MODBUS_CRC_ERROR;
        }
        if (DecodeHexByte(&raw[3]) > kExceptionFlag) {
            return MODBUS_EXCEPTION_BASE + DecodeHexByte(&raw[5]);
        }
        if (response.size() < length) {
            response.resize(length);
        }
        std::copy(bytes.begin(), bytes.end(), response.begin());
        if (receivedLength != nullptr) {
            *receivedLength = length;
        }
        return MODBUS_OK;
    }

    // A request needs its reply here.
    bool CanSendWithoutReply() const override { return false; }
};

}  // namespace

const CModbusFraming& AsciiFraming()
{
    static const CAsciiFraming framing{};
    return framing;
}

}  // namespace quillon
