// Every request of the family through CLocalModbus against libmodbus's own
// RTU server.

#include "modbus/LocalModbus.h"
#include "modbus/ModbusException.h"
#include "modbus/ModbusStatus.h"
#include "tests/modbus/ModbusServer.h"

#include <gtest/gtest.h>

namespace quillon::test {
namespace {

constexpr int kServerCom = 202;

// The server member comes before the master, so its port is bound by the time SetUp opens it.
// Destruction runs in reverse, and the master goes before the server does.
class LibmodbusPeer : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_modbus.SetPort(kServerCom);
        m_modbus.SetStopBits(2);
        m_modbus.SetResponseTimeout(500);
        // A fatal failure in SetUp keeps the test body from running, so a port that did not open
        // is reported once with its reason.
        ASSERT_TRUE(m_modbus.Open(9600, 0)) << m_modbus.GetOpenErrorText();
    }

    ModbusServer m_server{kServerCom};
    CLocalModbus m_modbus;
};

TEST_F(LibmodbusPeer, ReadsEveryTable)
{
    std::vector<uint32_t> coils;
    ASSERT_EQ(m_modbus.ReadCoils(1, 2, 5, coils, 0), 0);
    EXPECT_EQ(coils[0], 0b10010u);  // coils 3 and 6 of 2..6
    std::vector<uint8_t> inputs;
    ASSERT_EQ(m_modbus.ReadDiscreteInputs(1, 10, 4, inputs), 0);
    EXPECT_EQ(inputs, (std::vector<uint8_t>{0, 1, 0, 1}));
    std::vector<uint16_t> holding;
    // 125 is the largest count allowed. Holding register i starts as 100 + i, so the last one is
    // 224.
    ASSERT_EQ(m_modbus.ReadHoldingRegisters(1, 0, 125, holding), 0);
    EXPECT_EQ(holding.size(), 125u);
    EXPECT_EQ(holding[0], 100);
    EXPECT_EQ(holding[124], 224);
    std::vector<uint16_t> input;
    ASSERT_EQ(m_modbus.ReadInputRegisters(1, 98, 2, input), 0);
    // Input register i holds 1000 + 2i, so 98 and 99 give 1196 and 1198.
    EXPECT_EQ(input, (std::vector<uint16_t>{1196, 1198}));
}

TEST_F(LibmodbusPeer, WritesAreReadBack)
{
    ASSERT_EQ(m_modbus.WriteSingleCoil(1, 1, true), 0);
    ASSERT_EQ(m_modbus.WriteSingleRegister(1, 7, 0xBEEF), 0);
    // The single zero is the ninth coil, so it lands in the second data byte and shows that the
    // packing goes on past the first.
    ASSERT_EQ(m_modbus.WriteMultipleCoils(1, 20, 10, {1, 1, 1, 1, 1, 1, 1, 1, 0, 1}), 0);
    ASSERT_EQ(m_modbus.WriteMultipleRegisters(1, 50, 3, {1, 2, 65535}), 0);
    std::vector<uint8_t> flags;
    std::vector<uint32_t> coils;
    ASSERT_EQ(m_modbus.ReadCoils(1, 0, 2, coils, 0), 0);
    // Coil 0 is on from the start as a multiple of 3, and coil 1 was written above.
    EXPECT_EQ(coils[0], 0b11u);
    ASSERT_EQ(m_modbus.ReadCoils(1, 20, 10, coils, 0), 0);
    // The vector still holds the earlier reading, so the mask keeps the ten coils just read. 0x2FF
    // is ten ones with bit 8 clear.
    EXPECT_EQ(coils[0] & 0x3FF, 0x2FFu);
    std::vector<uint16_t> values;
    ASSERT_EQ(m_modbus.ReadHoldingRegisters(1, 7, 1, values), 0);
    EXPECT_EQ(values[0], 0xBEEF);
    ASSERT_EQ(m_modbus.ReadHoldingRegisters(1, 50, 3, values), 0);
    EXPECT_EQ(values, (std::vector<uint16_t>{1, 2, 65535}));
}

TEST_F(LibmodbusPeer, EchoIdentifyAndRaw)
{
    EXPECT_EQ(m_modbus.DiagnosticEcho(1), 0);
    std::string vendor, product, revision;
    EXPECT_TRUE(m_modbus.ReadDeviceIdentification(1, vendor, product, revision));
    EXPECT_EQ(vendor + "/" + product + "/" + revision, "Kestrana/QM-100/2.4.1");
    std::vector<uint8_t> reply;
    m_modbus.RawRequest({0x01, 0x03, 0x00, 0x05, 0x00, 0x01}, reply);
    // Neither the request nor the reply carries a CRC here. Register 5 holds 105.
    EXPECT_EQ(reply, (std::vector<uint8_t>{0x01, 0x03, 0x02, 0x00, 105}));
}

TEST_F(LibmodbusPeer, IllegalAddressesGiveExceptionTwo)
{
    std::vector<uint16_t> values;
    // Address 199 exists and 200 does not, so a block that is partly outside the table is refused
    // as a whole.
    EXPECT_EQ(m_modbus.ReadHoldingRegisters(1, 199, 2, values), 0x8002);
    EXPECT_EQ(m_modbus.WriteSingleCoil(1, 200, true), 0x8002);
    std::vector<uint8_t> reply;
    try {
        // RawRequest has no status to return, so the exception carries the code. The address
        // 0x0100 is 256, beyond the table.
        m_modbus.RawRequest({0x01, 0x04, 0x01, 0x00, 0x00, 0x01}, reply);
        FAIL() << "no exception";
    } catch (const CModbusException& e) {
        EXPECT_EQ(e.GetCode(), 0x8002);
    }
}

TEST_F(LibmodbusPeer, AnotherAddressIsASilentDevice)
{
    // Two attempts of 100 ms keep the wait for a silent device short.
    m_modbus.SetRetries(2);
    m_modbus.SetResponseTimeout(100);
    ASSERT_TRUE(m_modbus.Open());
    // The server drops frames for other slaves without a reply, so the master sees a time-out and
    // not an error code.
    EXPECT_EQ(m_modbus.DiagnosticEcho(9), MODBUS_TIMEOUT);
    // The server is still there for its own address.
    EXPECT_EQ(m_modbus.DiagnosticEcho(1), 0);
}

}  // namespace
}  // namespace quillon::test
