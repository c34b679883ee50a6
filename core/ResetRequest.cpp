/*
 * Builds the complete reset frame in the caller's vector, splitting each 16-bit field into bytes,
 * high half first.
 */
#include "core/ResetRequest.h"

#include "modbus/ModbusCrc.h"

namespace quillon {

namespace {
constexpr uint8_t kWriteSingleCoil = 0x05;
constexpr uint16_t kResetCoil = 0x00FF;
constexpr uint16_t kCoilOn = 0xFF00;
}  // namespace

void BuildResetRequest(uint8_t address, std::vector<uint8_t>& request)
{
    // Discards earlier content, so a repeated -r replaces the request instead of lengthening it.
    // The checksum then covers the first six bytes.
    request.assign(8, 0);
    request[0] = address;
    request[1] = kWriteSingleCoil;
    request[2] = static_cast<uint8_t>(kResetCoil >> 8);
    request[3] = static_cast<uint8_t>(kResetCoil & 0xFF);
    request[4] = static_cast<uint8_t>(kCoilOn >> 8);
    request[5] = static_cast<uint8_t>(kCoilOn & 0xFF);
    // ModbusCrc16 returns the byte sent first in its high half.
    const uint16_t crc = ModbusCrc16(request.data(), 6);
    request[6] = static_cast<uint8_t>(crc >> 8);
    request[7] = static_cast<uint8_t>(crc & 0xFF);
}

}  // namespace quillon
