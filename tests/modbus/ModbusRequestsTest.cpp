// The request family: frames on the line, reply checks, decoding, retries and
// the error policy, against a scripted device.

#include "tests/modbus/LocalModbusFixture.h"

#include "modbus/ModbusException.h"
#include "modbus/ModbusStatus.h"

#include <chrono>

namespace quillon::test {
namespace {

using Bytes = std::vector<uint8_t>;

// The fixture supplies the line and the master, and SetUp opens the master before each test. A
// ScriptedPeer then plays the device: each of its steps waits for a number of request bytes and
// sends a reply, where an empty reply means silence.
class Requests : public LocalModbusFixture {
protected:
    void SetUp() override { OpenMaster(); }
};

TEST_F(Requests, WriteSingleCoilNeedsTheIdenticalEcho)
{
    const Bytes on{0x01, 0x05, 0x00, 0xFF, 0xFF, 0x00, 0xBC, 0x0A};
    const Bytes off = WithCrc({0x01, 0x05, 0x00, 0xFF, 0x00, 0x00});
    // This reply has a valid CRC and differs from the request in its last data byte alone, so the
    // comparison with the request must reject it and not the checksum.
    const Bytes otherValue = WithCrc({0x01, 0x05, 0x00, 0xFF, 0x00, 0x01});
    ScriptedPeer peer(m_line, {{8, on}, {8, off}, {8, otherValue}});
    EXPECT_EQ(m_modbus.WriteSingleCoil(1, 0x00FF, true), 0);
    EXPECT_EQ(m_modbus.WriteSingleCoil(1, 0x00FF, false), 0);
    EXPECT_EQ(m_modbus.WriteSingleCoil(1, 0x00FF, false), MODBUS_INVALID_RESPONSE);
    const auto requests = peer.Finish();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0], on);
    EXPECT_EQ(requests[1], off);
}

TEST_F(Requests, SilentDeviceGetsEveryAttempt)
{
    const Bytes frame = WithCrc({0x01, 0x05, 0x00, 0xFF, 0xFF, 0x00});
    // The retry setting is the total number of attempts and not the number of repeats after the
    // first: 3 sends three frames, and 0 still sends one.
    const struct {
        uint16_t retries;
        size_t attempts;
    } cases[] = {{3, 3}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retries);
        m_modbus.SetRetries(c.retries);
        EXPECT_EQ(m_modbus.WriteSingleCoil(1, 0x00FF, true), MODBUS_TIMEOUT);
        // No peer reads the line here, so the frames pile up on it: 24 bytes for three attempts, 8
        // for one. ReadPending has to take them all, or the next case would find leftovers.
        Bytes expected;
        for (size_t i = 0; i < c.attempts; ++i) {
            expected.insert(expected.end(), frame.begin(), frame.end());
        }
        EXPECT_EQ(m_line.ReadPending(), expected);
    }
}

TEST_F(Requests, DiagnosticEchoRetriedSendsTheSameFrame)
{
    const Bytes frame = WithCrc({0x07, 0x08, 0x00, 0x00, 0xA5, 0x37});
    m_modbus.SetRetries(2);
    // The first step stays silent to force the second attempt. Both requests must then be byte for
    // byte the same, including the data word 0xA537.
    ScriptedPeer peer(m_line, {{8, {}}, {8, frame}});
    EXPECT_EQ(m_modbus.DiagnosticEcho(7), 0);
    const auto requests = peer.Finish();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], frame);
    EXPECT_EQ(requests[1], frame);
}

TEST_F(Requests, ExceptionResponseSkipsTheEchoCheck)
{
    // 0x86 is function 6 with the high bit set, which marks an exception. The reply is shorter
    // than the request and could not pass as its echo, so the exception must be recognised first
    // and reported as 0x8002.
    ScriptedPeer peer(m_line, {{8, WithCrc({0x01, 0x86, 0x02})}});
    EXPECT_EQ(m_modbus.WriteSingleRegister(1, 0x0010, 0x1234), 0x8002);
    EXPECT_EQ(peer.Finish()[0], WithCrc({0x01, 0x06, 0x00, 0x10, 0x12, 0x34}));
}

TEST_F(Requests, RegisterCountOutsideItsRangeSendsNothing)
{
    // The value 7 is a marker: it must still be there at the end, which shows that a refused count
    // leaves the caller's vector alone.
    std::vector<uint16_t> values{7};
    // 0 and 126 are the neighbours of the allowed range 1 to 125.
    for (const uint16_t count : {uint16_t{0}, uint16_t{126}}) {
        EXPECT_EQ(m_modbus.ReadHoldingRegisters(1, 0, count, values), MODBUS_BAD_COUNT);
        EXPECT_EQ(m_modbus.ReadInputRegisters(1, 0, count, values), MODBUS_BAD_COUNT);
    }
    // The same refusal must also arrive as an exception once throwing is switched on. FAIL catches
    // the case where the call returns normally.
    m_modbus.SetThrowOnError(true);
    try {
        m_modbus.ReadHoldingRegisters(1, 0, 126, values);
        FAIL() << "no exception";
    } catch (const CModbusException& e) {
        EXPECT_STREQ(e.what(), "unknown error error #1000");
    }
    EXPECT_TRUE(m_line.ReadPending().empty());
    EXPECT_EQ(values, std::vector<uint16_t>{7});
}

TEST_F(Requests, RegistersAreDecodedHighByteFirst)
{
    ScriptedPeer peer(m_line, {{8, WithCrc({0x02, 0x04, 0x04, 0x12, 0x34, 0xAB, 0xCD})},
                               {8, WithCrc({0x02, 0x03, 0x02, 0x00, 0x01})}});
    // The second reply is a well-formed one for function 3, while the request was function 4. It
    // is refused, and the vector keeps the two registers of the first reply.
    std::vector<uint16_t> values;
    EXPECT_EQ(m_modbus.ReadInputRegisters(2, 0x0100, 2, values), 0);
    EXPECT_EQ(values, (std::vector<uint16_t>{0x1234, 0xABCD}));
    // A reply from another function does not belong to the request.
    EXPECT_EQ(m_modbus.ReadInputRegisters(2, 0x0100, 1, values), MODBUS_INVALID_RESPONSE);
    EXPECT_EQ(values, (std::vector<uint16_t>{0x1234, 0xABCD}));
    EXPECT_EQ(peer.Finish()[0], WithCrc({0x02, 0x04, 0x01, 0x00, 0x00, 0x02}));
}

TEST_F(Requests, CoilsLandFromTheirFirstBitOn)
{
    // Ten coils: 1,0,1,1,0,0,0,1 then 1,1.
    ScriptedPeer peer(m_line, {{8, WithCrc({0x01, 0x01, 0x02, 0x8D, 0x03})}});
    // One word starts all zeros and the other all ones, so a bit changed by mistake shows in
    // either. Starting at bit 30, two coils fit the first word and the other eight go to bits 0 to
    // 7 of the second.
    std::vector<uint32_t> bits{0x00000000, 0xFFFFFFFF};
    EXPECT_EQ(m_modbus.ReadCoils(1, 0x0013, 10, bits, 30), 0);
    EXPECT_EQ(bits[0], 0x40000000u);                 // coils 0 and 1 in bits 30, 31
    // The low byte is 0x8D >> 2 = 0x23 for coils 2 to 7, joined with 0x03 << 6 = 0xC0 for coils 8
    // and 9, giving 0xE3. The upper 24 bits keep their ones.
    EXPECT_EQ(bits[1], 0xFFFFFF00u | 0x8Du >> 2 | 0x03u << 6);
    EXPECT_EQ(peer.Finish()[0], WithCrc({0x01, 0x01, 0x00, 0x13, 0x00, 0x0A}));
}

TEST_F(Requests, NinthInputComesFromTheSecondDataByte)
{
    // Inputs are packed from the lowest bit up: 0x05 gives 1, 0, 1 and five zeros, and bit 0 of
    // the next byte is the ninth input.
    ScriptedPeer peer(m_line, {{8, WithCrc({0x01, 0x02, 0x02, 0x05, 0x01})}});
    std::vector<uint8_t> flags;
    EXPECT_EQ(m_modbus.ReadDiscreteInputs(1, 0, 9, flags), 0);
    EXPECT_EQ(flags, (std::vector<uint8_t>{1, 0, 1, 0, 0, 0, 0, 0, 1}));
    peer.Finish();
}

TEST_F(Requests, MultipleWritesPackTheirData)
{
    const Bytes coilsEcho = WithCrc({0x01, 0x0F, 0x00, 0x20, 0x00, 0x0A});
    const Bytes registersEcho = WithCrc({0x01, 0x10, 0x00, 0x05, 0x00, 0x02});
    // The requests have 7 bytes before the data and 2 of CRC after it. Ten coils need 2 data
    // bytes, which makes 11; two registers need 4, which makes 13. The replies repeat just the
    // address and the count.
    ScriptedPeer peer(m_line, {{11, coilsEcho}, {13, registersEcho}});
    EXPECT_EQ(m_modbus.WriteMultipleCoils(1, 0x0020, 10, {1, 0, 1, 1, 0, 0, 1, 1, 0, 1}), 0);
    EXPECT_EQ(m_modbus.WriteMultipleRegisters(1, 0x0005, 2, {0x000A, 0x0102}), 0);
    const auto requests = peer.Finish();
    ASSERT_EQ(requests.size(), 2u);
    // The first eight coils set bits 0, 2, 3, 6 and 7, which is 0xCD. The last two, 0 and 1, give
    // 0x02, with the unused bits zero.
    EXPECT_EQ(requests[0], WithCrc({0x01, 0x0F, 0x00, 0x20, 0x00, 0x0A, 0x02, 0xCD, 0x02}));
    EXPECT_EQ(requests[1],
              WithCrc({0x01, 0x10, 0x00, 0x05, 0x00, 0x02, 0x04, 0x00, 0x0A, 0x01, 0x02}));
}

using Objects = std::vector<std::pair<uint8_t, std::string>>;

// A basic-stream reply listing `objects`; `stated` is its object count field
// (the list's own size when negative).
Bytes IdentificationReply(const Objects& objects, int stated = -1)
{
    // A separate count lets a test build a reply whose count field disagrees with its list while
    // the CRC stays valid.
    const size_t count = stated < 0 ? objects.size() : static_cast<size_t>(stated);
    Bytes reply{0x01, 0x2B, 0x0E, 0x01, 0x01, 0x00, 0x00, static_cast<uint8_t>(count)};
    for (const auto& object : objects) {
        reply.push_back(object.first);
        reply.push_back(static_cast<uint8_t>(object.second.size()));
        reply.insert(reply.end(), object.second.begin(), object.second.end());
    }
    return WithCrc(reply);
}

TEST_F(Requests, IdentificationNeedsAllThreeObjects)
{
    // The second reply has three objects, but id 5 takes the place of the revision, so the call
    // returns false and still hands over the vendor and product.
    ScriptedPeer peer(m_line,
                      {{7, IdentificationReply({{0, "Kestrana"}, {1, "QM-1"}, {2, "1.0"}})},
                       {7, IdentificationReply({{0, "Kestrana"}, {5, "skip"}, {1, "QM-1"}})},
                       {7, WithCrc({0x01, 0x2B, 0x0E, 0x02, 0x01, 0x00, 0x00, 0x00})}});
    std::string vendor, product, revision;
    EXPECT_TRUE(m_modbus.ReadDeviceIdentification(1, vendor, product, revision));
    EXPECT_EQ(vendor + "/" + product + "/" + revision, "Kestrana/QM-1/1.0");
    EXPECT_FALSE(m_modbus.ReadDeviceIdentification(1, vendor, product, revision));
    EXPECT_EQ(vendor + "/" + product + "/" + revision, "Kestrana/QM-1/");
    m_modbus.SetThrowOnError(true);
    EXPECT_THROW(m_modbus.ReadDeviceIdentification(1, vendor, product, revision),
                 CModbusException);  // wrong read-device-ID code: status 2
    // The vendor still held a name from the call before, so this shows that a failed request
    // clears it.
    EXPECT_TRUE(vendor.empty());
    EXPECT_EQ(peer.Finish()[0], WithCrc({0x01, 0x2B, 0x0E, 0x01, 0x00}));
}

TEST_F(Requests, IdentificationWalksNoFurtherThanTheStatedCountOrTheReply)
{
    // Two limits end the walk. With a stated count of 2, the third object is ignored although its
    // bytes are there. With a stated count of 3 and two objects, the walk must stop at the end of
    // the reply and leave the revision empty.
    const struct {
        const char* name;
        Bytes reply;
        bool complete;
        const char* objects;
    } cases[] = {
        {"other ids are skipped but counted",
         IdentificationReply({{0, "K"}, {7, "x"}, {1, "Q"}, {2, "1.0"}}), true, "K/Q/1.0"},
        {"stated count below the list", IdentificationReply({{0, "K"}, {1, "Q"}, {2, "1.0"}}, 2),
         false, "K/Q/"},
        {"list ends before the stated count", IdentificationReply({{0, "K"}, {1, "Q"}}, 3), false,
         "K/Q/"},
        {"no objects", IdentificationReply({}), false, "//"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer(m_line, {{7, c.reply}});
        std::string vendor, product, revision;
        EXPECT_EQ(m_modbus.ReadDeviceIdentification(1, vendor, product, revision), c.complete);
        EXPECT_EQ(vendor + "/" + product + "/" + revision, c.objects);
        // Finish ends this peer before the next case puts another one on the same line.
        peer.Finish();
    }
}

TEST_F(Requests, IdentificationPausesASecondBeforeARetry)
{
    m_modbus.SetRetries(2);
    m_modbus.SetResponseTimeout(100);
    ASSERT_TRUE(m_modbus.Open(9600, 0));
    const Bytes request = WithCrc({0x01, 0x2B, 0x0E, 0x01, 0x00});
    ScriptedPeer peer(m_line, {{7, {}}, {7, IdentificationReply({{0, "K"}, {1, "Q"}, {2, "1"}})}});
    std::string vendor, product, revision;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(m_modbus.ReadDeviceIdentification(1, vendor, product, revision));
    // The first attempt waits out its 100 ms, then comes the pause of 1000 ms. Only the lower
    // bound is tested, since a busy machine can take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000 + 100));
    EXPECT_EQ(peer.Finish(), (std::vector<Bytes>{request, request}));
}

TEST_F(Requests, RawRequestAlwaysThrowsOnFailure)
{
    // The caller passes two bytes and the line carries four, so RawRequest adds the CRC itself and
    // strips it from the reply.
    ScriptedPeer peer(m_line, {{4, WithCrc({0x05, 0x65, 0x00})}});
    Bytes reply{9};
    m_modbus.RawRequest({0x05, 0x65}, reply);
    EXPECT_EQ(reply, (Bytes{0x05, 0x65, 0x00}));
    peer.Finish();
    m_modbus.Close();
    // This test never turns on SetThrowOnError, yet the closed port must raise an exception. The
    // reply from the call before must be gone afterwards.
    try {
        m_modbus.RawRequest({0x05, 0x65}, reply);
        FAIL() << "no exception";
    } catch (const CModbusException& e) {
        EXPECT_EQ(e.GetCode(), MODBUS_PORT_NOT_OPEN);
        EXPECT_STREQ(e.what(), "comm port not opened error #10");
    }
    EXPECT_TRUE(reply.empty());
}

TEST_F(Requests, NoReplyWriteRetriesOnlyFailedSends)
{
    m_modbus.SetRetries(3);
    // Address 0 is the broadcast address, which no device answers. With no peer on the line the
    // call still returns 0, so a sent frame counts as success.
    EXPECT_EQ(m_modbus.WriteSingleCoilNoReply(0, 0x00FF, true), 0);
    EXPECT_EQ(m_line.Read(8), WithCrc({0x00, 0x05, 0x00, 0xFF, 0xFF, 0x00}));
    m_modbus.Close();
    EXPECT_EQ(m_modbus.WriteSingleCoilNoReply(0, 0x00FF, true), MODBUS_PORT_NOT_OPEN);
}

}  // namespace
}  // namespace quillon::test
