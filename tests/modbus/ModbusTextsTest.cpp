// CRC, LRC, status texts and exception messages.

#include "modbus/LocalModbus.h"
#include "modbus/ModbusCrc.h"
#include "modbus/ModbusException.h"
#include "modbus/ModbusStatus.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillon {
namespace {

// Both checksums are pinned to numbers worked out outside the code, so a changed polynomial, start
// value or byte order shows up here.
TEST(ModbusChecksums, CrcAndLrcOfKnownFrames)
{
    const std::vector<uint8_t> reset{0x01, 0x05, 0x00, 0xFF, 0xFF, 0x00};
    // The result holds the byte that goes on the line first in its high half: this frame is sent
    // with BC, then 0A, at its end.
    EXPECT_EQ(ModbusCrc16(reset.data(), reset.size()), 0xBC0A);
    const std::vector<uint8_t> read{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A};
    EXPECT_EQ(ModbusCrc16(read.data(), read.size()), 0xC5CD);
    // The LRC is the negated byte sum: 01 + 03 + 0A = 0E, and 0x100 - 0x0E = 0xF2.
    EXPECT_EQ(ModbusLrc(read.data(), read.size()), 0xF2);
    // With length zero the pointer must not be read, and the negated sum of nothing is zero.
    EXPECT_EQ(ModbusLrc(nullptr, 0), 0x00);
}

TEST(ModbusStatusTexts, EveryCodeHasItsText)
{
    // Statuses from 0x8000 up carry a device exception code in their low part: 0x8002 gives code
    // 2. 0x7FFF lies just below that range. -5 also has bit 0x8000 set, yet must stay unknown, so
    // testing that bit alone is not enough.
    const struct {
        int status;
        const char* text;
    } cases[] = {
        {0, "okay"},
        {1, "time out error"},
        {2, "invalid response from device"},
        {3, "CRC error"},
        {4, "unknown error"},
        {8, "write communication error"},
        {9, "read communication error"},
        {10, "comm port not opened"},
        {11, "critical section lock time-out error"},
        {1000, "unknown error"},
        {-5, "unknown error"},
        {0x7FFF, "unknown error"},
        {0x8002, "Modbus device return an exception code 2 (illegal data address)"},
        {0x8007, "Modbus device return an exception code 7 (unknown)"},
        {0x800B,
         "Modbus device return an exception code 11 (gateway target device failed to respond)"},
        {0x8000, "Modbus device return an exception code 0 (unknown)"},
    };
    CLocalModbus modbus;
    for (const auto& c : cases) {
        EXPECT_EQ(modbus.GetErrorText(c.status), c.text) << c.status;
    }
}

TEST(ModbusExceptionMessage, CodeAppendedOnlyWhenNonzero)
{
    // A zero code drops only the number; the word "error" is appended either way, which is why a
    // text that ends in it shows it twice.
    EXPECT_STREQ(CModbusException("okay", 0).what(), "okay error");
    EXPECT_STREQ(CModbusException("CRC error", 3).what(), "CRC error error #3");
    const CModbusException copy = CModbusException("x", 7);
    EXPECT_EQ(copy.GetCode(), 7);
    EXPECT_STREQ(copy.what(), "x error #7");
}

TEST(ModbusExceptionMessage, CheckResultThrowsOnlyWhenAsked)
{
    CLocalModbus modbus;
    // Throwing is off until it is switched on, so an error status passes quietly here.
    EXPECT_NO_THROW(modbus.CheckResult(1));
    modbus.SetThrowOnError(true);
    // Status zero is success and does not throw even with throwing on.
    EXPECT_NO_THROW(modbus.CheckResult(0));
    try {
        modbus.CheckResult(1);
        FAIL() << "no exception";
    } catch (const CModbusException& e) {
        EXPECT_STREQ(e.what(), "time out error error #1");
        EXPECT_EQ(e.GetCode(), 1);
    }
    try {
        // The text decodes the exception code 2, while the number after # is the whole status:
        // 0x8002 is 32770.
        modbus.CheckResult(0x8002);
        FAIL() << "no exception";
    } catch (const CModbusException& e) {
        EXPECT_STREQ(e.what(),
                     "Modbus device return an exception code 2 (illegal data address) error "
                     "#32770");
    }
}

}  // namespace
}  // namespace quillon
