/*
 * Pins down the two checksums, one for firmware records and one for Modbus frames, with known
 * values, and checks the reset request that carries the Modbus one.
 */
#include <gtest/gtest.h>

#include "core/Crc16.h"
#include "core/ResetRequest.h"
#include "modbus/ModbusCrc.h"

namespace quillon {
namespace {

TEST(Crc, CheckValues)
{
    const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // This is the published check value of CRC-16/XMODEM; empty input returns the start value 0.
    EXPECT_EQ(CalcCrc16(digits, sizeof digits), 0x31C3);
    EXPECT_EQ(CalcCrc16(digits, 0), 0x0000);

    const uint8_t frame[] = {0x01, 0x05, 0x00, 0xFF, 0xFF, 0x00};
    // The result is byte-swapped: the CRC register holds 0x0ABC, so the high byte returned is the
    // one sent first.
    EXPECT_EQ(ModbusCrc16(frame, sizeof frame), 0xBC0A);
}

TEST(Crc, ResetRequestCarriesItsCrcLowByteFirst)
{
    // Wrong size and stale content, so the builder has to resize and overwrite.
    std::vector<uint8_t> request(3, 0xEE);
    BuildResetRequest(1, request);
    EXPECT_EQ(request, (std::vector<uint8_t>{0x01, 0x05, 0x00, 0xFF, 0xFF, 0x00, 0xBC, 0x0A}));

    BuildResetRequest(5, request);
    const uint16_t crc = ModbusCrc16(request.data(), 6);
    EXPECT_EQ(request, (std::vector<uint8_t>{0x05, 0x05, 0x00, 0xFF, 0xFF, 0x00,
                                             static_cast<uint8_t>(crc >> 8),
                                             static_cast<uint8_t>(crc & 0xFF)}));
    // An independent bitwise CRC-16/MODBUS over the same six bytes.
    uint16_t reg = 0xFFFF;
    for (size_t i = 0; i < 6; ++i) {
        reg ^= request[i];
        for (int b = 0; b < 8; ++b) {
            reg = static_cast<uint16_t>((reg & 1) ? (reg >> 1) ^ 0xA001 : reg >> 1);
        }
    }
    EXPECT_EQ(request[6], reg & 0xFF);
    EXPECT_EQ(request[7], reg >> 8);
}

}  // namespace
}  // namespace quillon
