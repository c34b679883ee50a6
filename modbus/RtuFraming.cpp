#include "modbus/ModbusReplies.h"

#include <algorithm>

#include "modbus/ModbusCrc.h"
#include "modbus/ModbusFraming.h"
#include "modbus/ModbusStatus.h"

namespace quillon {

namespace {

constexpr uint8_t kExceptionFlag = 0x80;

}  // namespace

int DecodeRtuReply(std::vector<uint8_t>& raw, size_t count, std::vector<uint8_t>& response,
                   size_t expectedLength, size_t* receivedLength)
{
    if (raw[1] > kExceptionFlag) {
        return RtuCrcMatches(raw, 3) ? MODBUS_EXCEPTION_BASE + raw[2] : MODBUS_CRC_ERROR;
    }
    // Without a length the CRC runs over the whole frame, check field included,
    // against the two zero bytes after it: 0000 exactly when the frame is right.
    // A reply short of its length must fail too, although the CRC over a whole
    // frame followed by those zeros would pass.
    const size_t checked = expectedLength != 0 ? expectedLength : count;
    const bool tooShort = expectedLength != 0 && count < expectedLength + 2;
    if (tooShort || !RtuCrcMatches(raw, checked)) {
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

int DecodeAsciiReply(const std::vector<uint8_t>& raw, size_t count, std::vector<uint8_t>& response,
                     size_t* receivedLength)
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

}  // namespace quillon
