// The line records handed to SetCommState and SetCommTimeouts. Wine on a
// pseudo-terminal takes any DCB, so the fields are checked here.

#include <gtest/gtest.h>

#include <cstring>

#include "device/win/CommState.h"

namespace quillon {
namespace {

// Compares the whole structure rather than chosen fields, so a value left over in any reserved
// word, control character or unused flag fails the test.
TEST(CommStateTest, LoaderLineIsBuiltFromZero)
{
    SerialLineSettings line;
    line.baudRate = 115200;
    line.dataBits = 8;
    line.parity = PARITY_NONE;
    line.stopBits = STOP_BITS_TWO;
    line.flowControl = FLOW_RTS_OFF;
    const DCB dcb = BuildDcb(line);

    // Value-initialisation zeroes all members, bit-fields included; only the assignments below
    // differ from zero.
    DCB expected{};
    expected.DCBlength = 28;
    expected.BaudRate = 115200;
    expected.fBinary = 1;
    expected.fDtrControl = DTR_CONTROL_ENABLE;
    expected.fTXContinueOnXoff = 1;
    expected.fRtsControl = RTS_CONTROL_DISABLE;
    expected.ByteSize = 8;
    expected.Parity = NOPARITY;
    expected.StopBits = TWOSTOPBITS;
    // Guards the literal 28 above: it must equal the structure's real size, which Win32 expects in
    // DCBlength.
    EXPECT_EQ(sizeof dcb, 28u);
    EXPECT_EQ(std::memcmp(&dcb, &expected, sizeof dcb), 0) << "every field not named is 0";
}

TEST(CommStateTest, FlowBitsChooseTheHandshakes)
{
    // With no flow bits both DTR and RTS are simply held on. The third row sets two RTS bits
    // together: the handshake wins over switching RTS off.
    const struct {
        uint8_t flow;
        DWORD dtrControl, rtsControl, outxDsr, outxCts, xonXoff;
    } cases[] = {
        {0, DTR_CONTROL_ENABLE, RTS_CONTROL_ENABLE, 0, 0, 0},
        {FLOW_DSR_DTR, DTR_CONTROL_HANDSHAKE, RTS_CONTROL_ENABLE, 1, 0, 0},
        {FLOW_CTS_RTS | FLOW_RTS_OFF, DTR_CONTROL_ENABLE, RTS_CONTROL_HANDSHAKE, 0, 1, 0},
        {FLOW_RTS_OFF, DTR_CONTROL_ENABLE, RTS_CONTROL_DISABLE, 0, 0, 0},
        {FLOW_XON_XOFF, DTR_CONTROL_ENABLE, RTS_CONTROL_ENABLE, 0, 0, 1},
    };
    for (const auto& c : cases) {
        // The cast makes the trace print a number; a uint8_t would print as a character.
        SCOPED_TRACE(static_cast<int>(c.flow));
        SerialLineSettings line;
        // Parity, stop bits and data bits all differ from the loader's line above, so a fixed
        // value in the conversion would show here.
        line.parity = PARITY_MARK;
        line.stopBits = STOP_BITS_ONE_AND_HALF;
        line.dataBits = 7;
        line.flowControl = c.flow;
        const DCB dcb = BuildDcb(line);
        EXPECT_EQ(dcb.fDtrControl, c.dtrControl);
        EXPECT_EQ(dcb.fRtsControl, c.rtsControl);
        EXPECT_EQ(dcb.fOutxDsrFlow, c.outxDsr);
        EXPECT_EQ(dcb.fOutxCtsFlow, c.outxCts);
        EXPECT_EQ(dcb.fOutX, c.xonXoff);
        EXPECT_EQ(dcb.fInX, c.xonXoff);
        // The XON and XOFF characters are filled in only when that handshake is chosen, and stay 0
        // otherwise, as the whole-structure comparison also requires.
        EXPECT_EQ(dcb.XonChar, c.xonXoff ? 0x11 : 0);
        EXPECT_EQ(dcb.XoffChar, c.xonXoff ? 0x13 : 0);
        EXPECT_EQ(dcb.Parity, MARKPARITY);
        EXPECT_EQ(dcb.StopBits, ONE5STOPBITS);
        EXPECT_EQ(dcb.ByteSize, 7);
        // Mark parity sets the Parity field but leaves the parity-checking flag off.
        EXPECT_EQ(dcb.fParity, 0u);
    }
}

TEST(CommStateTest, TimeoutsKeepTheirOrder)
{
    // Five different numbers, so two swapped fields cannot cancel out; a multiplier exchanged with
    // its constant would read 1000 instead of 1.
    CommTimeouts timeouts;
    timeouts.readInterval = 22;
    timeouts.readTotalMultiplier = 1;
    timeouts.readTotalConstant = 1000;
    timeouts.writeTotalMultiplier = 2;
    timeouts.writeTotalConstant = 500;
    const COMMTIMEOUTS native = ToCommTimeouts(timeouts);
    EXPECT_EQ(native.ReadIntervalTimeout, 22u);
    EXPECT_EQ(native.ReadTotalTimeoutMultiplier, 1u);
    EXPECT_EQ(native.ReadTotalTimeoutConstant, 1000u);
    EXPECT_EQ(native.WriteTotalTimeoutMultiplier, 2u);
    EXPECT_EQ(native.WriteTotalTimeoutConstant, 500u);
}

}  // namespace
}  // namespace quillon
