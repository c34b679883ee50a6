// The RTU transaction layer against a scripted device on a pseudo-terminal.

#include "tests/modbus/LocalModbusFixture.h"

#include "device/posix/TermiosLine.h"
#include "modbus/ModbusStatus.h"

#include <cstdio>
#include <memory>
#include <string>
#include <termios.h>

namespace quillon::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Six bytes here. Transact adds the two CRC bytes, so each ScriptedPeer step that answers this
// request waits for 8.
const Bytes kRead{0x01, 0x03, 0x00, 0x00, 0x00, 0x01};  // 8 bytes on the line

// Builds a register reply of exactly withCrc bytes: 3 header bytes, filler, then the 2 CRC bytes.
// The byte-count field holds what is left after those 5, so 256 gives 251 (0xFB). withCrc must be
// at least 5, or the subtraction wraps, and at most 260 for the count to fit in a byte.
Bytes FrameOfLength(size_t withCrc)
{
    Bytes frame{0x01, 0x03, static_cast<uint8_t>(withCrc - 5)};
    for (size_t i = frame.size(); i < withCrc - 2; ++i) {
        frame.push_back(static_cast<uint8_t>(i));
    }
    return WithCrc(frame);
}

// Mostly used to strip a CRC: Head(good, 5) of a 7-byte frame is what Transact should return. n
// must not exceed the size of bytes.
Bytes Head(const Bytes& bytes, size_t n)
{
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

class RtuTransact : public LocalModbusFixture {
protected:
    // Runs one request and reply. The peer has to exist before Transact is called, because
    // Transact blocks until the reply or a time-out. The query is a copy because Transact writes
    // the CRC into the vector it is given.
    int Exchange(const Bytes& reply, size_t expectedLength, Bytes& response, size_t& received)
    {
        ScriptedPeer peer(m_line, {{8, reply}});
        Bytes query = kRead;
        received = 0;
        const int status = m_modbus.Transact(query, query.size(), response, expectedLength,
                                             &received);
        peer.Finish();
        return status;
    }
};

TEST_F(RtuTransact, ReplyCases)
{
    const Bytes good = WithCrc({0x01, 0x03, 0x02, 0x00, 0x2A});
    Bytes longer = good;
    longer.insert(longer.end(), {0x11, 0x22, 0x33});
    Bytes badCrc = good;
    // An XOR with a nonzero value is certain to change the byte, so the CRC cannot match by
    // chance.
    badCrc.back() ^= 0xFF;
    Bytes exceptionBadCrc = WithCrc({0x01, 0x83, 0x02});
    exceptionBadCrc.back() ^= 0x01;
    const Bytes frame256 = FrameOfLength(256);
    const Bytes frame255 = FrameOfLength(255);
    // expectedLength leaves out the CRC, and 0 means the caller does not know it. The 7-byte good
    // frame therefore fits 5, while 6 needs 8 bytes on the line and 7 needs 9. An exception gives
    // 0x8000 plus its code, so code 2 becomes 0x8002. The response column is compared only for
    // status 0.
    const struct {
        const char* name;
        Bytes reply;
        size_t expectedLength;
        int status;
        Bytes response;
    } cases[] = {
        {"whole frame, no length given", good, 0, 0, Head(good, 5)},
        {"exact length", good, 5, 0, Head(good, 5)},
        {"longer reply cut to its length", longer, 5, 0, Head(good, 5)},
        {"one byte short of its length", good, 6, MODBUS_CRC_ERROR, {}},
        {"two bytes short of its length", good, 7, MODBUS_CRC_ERROR, {}},
        {"broken CRC", badCrc, 0, MODBUS_CRC_ERROR, {}},
        {"exception, length given", WithCrc({0x01, 0x83, 0x02}), 5, 0x8002, {}},
        {"exception, no length", WithCrc({0x01, 0x83, 0x04}), 0, 0x8004, {}},
        {"exception with a broken CRC", exceptionBadCrc, 5, MODBUS_CRC_ERROR, {}},
        {"function 0x80 is no exception", WithCrc({0x01, 0x80, 0x02}), 0, 0,
         Head(WithCrc({0x01, 0x80, 0x02}), 3)},
        {"two bytes then silence", {0x01, 0x03}, 5, MODBUS_CRC_ERROR, {}},
        {"three bytes then silence", {0x01, 0x03, 0x02}, 0, MODBUS_CRC_ERROR, {}},
        {"256 bytes without a length", frame256, 0, MODBUS_CRC_ERROR, {}},
        {"256 bytes with their length", frame256, 254, 0, Head(frame256, 254)},
        {"255 bytes without a length", frame255, 0, MODBUS_CRC_ERROR, {}},
        {"255 bytes with their length", frame255, 253, 0, Head(frame255, 253)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenMaster();
        Bytes response;
        size_t received = 0;
        EXPECT_EQ(Exchange(c.reply, c.expectedLength, response, received), c.status);
        if (c.status == 0) {
            EXPECT_EQ(response, c.response);
            EXPECT_EQ(received, c.response.size());
        }
        m_modbus.Close();
        // Takes off the line whatever the peer left unread, so that the next peer counts 8 bytes
        // of its own request.
        m_line.ReadPending();
    }
}

// With no peer, the request stays on the line for the test to read. Finding exactly one frame
// there also shows that Transact sends once and does not retry by itself.
TEST_F(RtuTransact, NoReplyIsATimeOut)
{
    OpenMaster();
    Bytes query = kRead;
    Bytes response;
    EXPECT_EQ(m_modbus.Transact(query, query.size(), response, 5), MODBUS_TIMEOUT);
    EXPECT_EQ(m_line.ReadPending(), WithCrc(kRead));
}

TEST_F(RtuTransact, CrcIsAppendedToTheCallersQueryAndRecomputed)
{
    OpenMaster();
    Bytes query{0x01, 0x05, 0x00, 0xFF, 0xFF, 0x00};
    const Bytes onLine{0x01, 0x05, 0x00, 0xFF, 0xFF, 0x00, 0xBC, 0x0A};
    ScriptedPeer peer(m_line, {{8, onLine}, {8, onLine}});
    Bytes response;
    EXPECT_EQ(m_modbus.Transact(query, 6, response, 6), 0);
    EXPECT_EQ(query, onLine);
    query[5] = 0x00;
    // The length still counts only the bytes before the CRC, although the query has grown to 8.
    // The CRC must land on indexes 6 and 7 again; appending it after the old one would give 10
    // bytes.
    EXPECT_EQ(m_modbus.Transact(query, 6, response, 6), 0);
    EXPECT_EQ(query, onLine);
    const auto requests = peer.Finish();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], onLine);
    EXPECT_EQ(requests[1], onLine);
}

TEST_F(RtuTransact, FramesAreDumpedToTheTrace)
{
    // Declared before the traced master, so it is closed after that master is destroyed. The
    // deleter is not run on a null pointer, so a failed tmpfile reaches the assertion below.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> trace(std::tmpfile(), &std::fclose);
    ASSERT_NE(trace, nullptr);
    // A second master on the fixture's port. It can open only because m_modbus stays closed in
    // this test, as the port is held exclusively.
    CLocalModbus traced(trace.get());
    traced.SetPort(kScriptedCom);
    traced.SetStopBits(2);
    ASSERT_TRUE(traced.Open(9600, 0));
    const Bytes echo{0x01, 0x05, 0x00, 0xFF, 0xFF, 0x00, 0xBC, 0x0A};
    ScriptedPeer peer(m_line, {{8, echo}});
    Bytes query{0x01, 0x05, 0x00, 0xFF, 0xFF, 0x00};
    Bytes response;
    EXPECT_EQ(traced.Transact(query, 6, response, 6), 0);
    peer.Finish();
    // A stream that was written to must be repositioned before it is read.
    std::rewind(trace.get());
    char text[512] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, trace.get());
    EXPECT_EQ(std::string(text, n),
              " WriteQuery (  8 bytes): 0x01 0x05 0x00 0xff 0xff 0x00 0xbc 0x0a \n"
              " ReadResponse (  8 bytes): 0x01 0x05 0x00 0xff 0xff 0x00 0xbc 0x0a \n");
}

// Slave 0 is the Modbus broadcast address, which no device answers, so success must not depend on
// a reply.
TEST_F(RtuTransact, SendNoReplyFramesAndReadsNothing)
{
    OpenMaster();
    Bytes query{0x00, 0x05, 0x00, 0x10, 0xFF, 0x00};
    EXPECT_EQ(m_modbus.SendNoReply(query, 6), 0);
    EXPECT_EQ(m_line.Read(8), WithCrc({0x00, 0x05, 0x00, 0x10, 0xFF, 0x00}));
}

TEST_F(RtuTransact, ClosedPortTouchesNothing)
{
    Bytes query = kRead;
    Bytes response;
    EXPECT_EQ(m_modbus.Transact(query, 6, response, 5), MODBUS_PORT_NOT_OPEN);
    EXPECT_EQ(query, kRead);
    EXPECT_EQ(m_modbus.SendNoReply(query, 6), MODBUS_PORT_NOT_OPEN);
    // Starts at 1 so that the 0 expected below can only come from the call.
    uint16_t count = 1;
    Bytes in;
    EXPECT_EQ(m_modbus.RawExchange(query, 6, in, 4, count, 10), MODBUS_PORT_NOT_OPEN);
    EXPECT_EQ(count, 0);
}

TEST_F(RtuTransact, RawExchangeKeepsThePortTimeOuts)
{
    OpenMaster();
    const Bytes good = WithCrc({0x01, 0x03, 0x02, 0x00, 0x2A});
    // The first step waits for 3 bytes, the raw request as given. An added CRC would leave two
    // bytes over and shift the second step's count.
    ScriptedPeer peer(m_line, {{3, {0xAA, 0xBB, 0xCC}}, {8, good}});
    Bytes in;
    uint16_t count = 0;
    EXPECT_EQ(m_modbus.RawExchange({0x10, 0x20, 0x30}, 3, in, 3, count, 2000), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Head(in, 3), (Bytes{0xAA, 0xBB, 0xCC}));
    // The RTU time-outs are back: a reply is read whole, not byte by byte.
    Bytes query = kRead;
    Bytes response;
    EXPECT_EQ(m_modbus.Transact(query, 6, response, 5), 0);
    EXPECT_EQ(response, Head(good, 5));
    EXPECT_EQ(peer.Finish().size(), 2u);
}

// The frame is written before the read, so its bytes are already waiting. The 64-byte buffer ends
// on silence with all 8 bytes, CRC included; the 3-byte buffer ends when full, which also counts
// as success.
TEST_F(RtuTransact, BytewiseReaderEndsAtTheFirstSilence)
{
    OpenMaster();
    const Bytes frame = WithCrc({0x01, 0x06, 0x00, 0x01, 0x00, 0x03});
    m_line.Write(frame);
    Bytes buffer(64);
    size_t count = 0;
    EXPECT_TRUE(m_modbus.ReadResponseBytewise(buffer, count));
    EXPECT_EQ(count, frame.size());
    EXPECT_EQ(Head(buffer, count), frame);
    Bytes small(3);
    m_line.Write(frame);
    EXPECT_TRUE(m_modbus.ReadResponseBytewise(small, count));
    EXPECT_EQ(count, 3u);
}

// These tests configure and open the port themselves, since the settings passed to Open are what
// they check.
class RtuOpen : public LocalModbusFixture {};

TEST_F(RtuOpen, InterCharTimeOutIsRaisedToTwentyCharacters)
{
    m_modbus.SetPort(kScriptedCom);
    m_modbus.SetStopBits(2);
    m_modbus.SetInterCharTimeout(20);
    // Zero is ignored and the 20 ms set before it stays.
    m_modbus.SetInterCharTimeout(0);
    EXPECT_EQ(m_modbus.GetInterCharTimeout(), 20u);
    ASSERT_TRUE(m_modbus.Open(9600, 0));
    // A character is 11 bits with 8 data bits and 2 stop bits, so 20 characters at 9600 baud take
    // 20 * 11 / 9600 s = 22.9 ms, cut to 22. This is a lower bound: 20 is raised to it, and the 30
    // set below stays.
    EXPECT_EQ(m_modbus.GetInterCharTimeout(), 22u);
    m_modbus.SetInterCharTimeout(30);
    ASSERT_TRUE(m_modbus.Open(9600, 0));
    EXPECT_EQ(m_modbus.GetInterCharTimeout(), 30u);
    EXPECT_EQ(m_modbus.GetBaudRate(), 9600u);
}

TEST_F(RtuOpen, ArgumentsOfZeroAndFFStandForTheStoredSettings)
{
    m_modbus.SetPort(kScriptedCom);
    m_modbus.SetBaudRate(19200);
    m_modbus.SetParity(2);
    // Parity needs 0xFF as its "use the stored one" value because 0 already means no parity.
    // Explicit arguments, as in the second Open, replace the stored settings.
    ASSERT_TRUE(m_modbus.Open(0, 0xFF));
    termios tio{};
    // On Linux both ends of a pseudo-terminal share one termios, so the master end shows what was
    // applied to the slave.
    ASSERT_EQ(tcgetattr(m_line.Master(), &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B19200));
    ASSERT_TRUE(m_modbus.Open(38400, 1));
    EXPECT_EQ(m_modbus.GetBaudRate(), 38400u);
    EXPECT_EQ(m_modbus.GetParity(), 1);
}

TEST_F(RtuOpen, LineSettingsReachTheTerminal)
{
    const struct {
        uint8_t stopBits;
        uint8_t flow;
        tcflag_t cflagSet;
        tcflag_t cflagClear;
        tcflag_t iflagSet;
    } cases[] = {
        {2, 0, CSTOPB, CRTSCTS, 0},
        {1, 0, CSTOPB, 0, 0},
        {0, 0, 0, CSTOPB | CRTSCTS, 0},
        {0, FLOW_CTS_RTS, CRTSCTS, 0, 0},
        {0, FLOW_XON_XOFF, 0, CRTSCTS, IXON | IXOFF},
    };
    m_modbus.SetPort(kScriptedCom);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stop " << int(c.stopBits) << " flow " << int(c.flow));
        m_modbus.SetStopBits(c.stopBits);
        m_modbus.SetFlowControl(c.flow);
        ASSERT_TRUE(m_modbus.Open(9600, 0));
        termios tio{};
        ASSERT_EQ(tcgetattr(m_line.Master(), &tio), 0);
        EXPECT_EQ(tio.c_cflag & c.cflagSet, c.cflagSet);
        EXPECT_EQ(tio.c_cflag & c.cflagClear, 0u);
        EXPECT_EQ(tio.c_iflag & c.iflagSet, c.iflagSet);
        // With ICANON, reads would wait for a line end that binary frames need not contain; with
        // ECHO, replies would be sent back to the device.
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
    }
}

// A pseudo-terminal forces 8 data bits and drops parity, so these are read
// from the settings the port would apply.
TEST(SerialLineSettings, DataBitsAndParityCodes)
{
    // Parity codes: 0 none, 1 odd, 2 even, 3 mark, 4 space. CMSPAR turns odd into mark and even
    // into space.
    const struct {
        uint8_t dataBits;
        uint8_t parity;
        tcflag_t set;
        tcflag_t clear;
    } cases[] = {
        {8, 0, CS8, PARENB},
        {7, 1, CS7 | PARENB | PARODD, CMSPAR},
        {5, 2, CS5 | PARENB, PARODD | CMSPAR},
        {6, 3, CS6 | PARENB | PARODD | CMSPAR, 0},
        {8, 4, CS8 | PARENB | CMSPAR, PARODD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.dataBits) << " bits, parity " << int(c.parity));
        SerialLineSettings settings;
        settings.dataBits = c.dataBits;
        settings.parity = c.parity;
        termios tio{};
        ASSERT_TRUE(BuildTermios(settings, tio));
        // CSIZE is a field of several bits, so all of it is compared. Masking with c.set alone
        // would accept CS8 where CS7 is wanted, and any size for CS5, which is 0 on Linux.
        EXPECT_EQ(tio.c_cflag & (CSIZE | c.set), c.set);
        EXPECT_EQ(tio.c_cflag & c.clear, 0u);
        EXPECT_EQ(tio.c_iflag & INPCK, 0u);
    }
}

TEST_F(RtuOpen, UnsupportedSettingsOpenNothing)
{
    m_modbus.SetPort(kScriptedCom);
    m_modbus.SetDataBits(9);
    EXPECT_FALSE(m_modbus.Open(9600, 0));
    EXPECT_FALSE(m_modbus.IsOpen());
    // Back to a valid value, so that the next refusals come from the parity and the baud rate
    // alone.
    m_modbus.SetDataBits(8);
    EXPECT_FALSE(m_modbus.Open(9600, 7));
    EXPECT_FALSE(m_modbus.Open(12345, 0));
    m_modbus.SetBaudRate(0);
    // The argument 0 falls back to the stored rate, which is now 0 too, so there is no rate to
    // open with.
    EXPECT_FALSE(m_modbus.Open(0, 0));
    EXPECT_FALSE(m_modbus.IsOpen());
    // The earlier failures leave the object usable.
    EXPECT_TRUE(m_modbus.Open(9600, 0));
}

TEST_F(RtuOpen, MissingPortFailsWithAReason)
{
    // The fixture binds only COM201, so this number is expected to have no device.
    EXPECT_EQ(m_modbus.SetPort(250), 250);
    EXPECT_FALSE(m_modbus.Open());
    EXPECT_FALSE(m_modbus.IsOpen());
    EXPECT_FALSE(m_modbus.GetOpenErrorText().empty());
    // Closing a port that never opened counts as success.
    EXPECT_TRUE(m_modbus.Close());
}

TEST_F(RtuOpen, PortIsHeldExclusivelyAndSettingsRestoredOnClose)
{
    m_modbus.SetPort(kScriptedCom);
    m_modbus.SetStopBits(2);
    ASSERT_TRUE(m_modbus.Open(9600, 0));
    CLocalModbus second;
    second.SetPort(kScriptedCom);
    EXPECT_FALSE(second.Open(9600, 0));
    EXPECT_NE(second.GetOpenErrorText().find("in use"), std::string::npos);
    EXPECT_TRUE(m_modbus.Close());
    EXPECT_FALSE(m_modbus.IsOpen());
    termios tio{};
    ASSERT_EQ(tcgetattr(m_line.Master(), &tio), 0);
    // The line had one stop bit before Open set two, so a clear CSTOPB shows the old settings are
    // back.
    EXPECT_FALSE(tio.c_cflag & CSTOPB);
    // Succeeds only because Close also gave up the exclusive hold.
    EXPECT_TRUE(second.Open(9600, 0));
}

}  // namespace
}  // namespace quillon::test
