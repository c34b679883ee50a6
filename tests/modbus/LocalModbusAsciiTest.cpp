// ASCII framing against a scripted device on a pseudo-terminal.

#include "tests/modbus/LocalModbusFixture.h"

#include "modbus/ModbusStatus.h"

#include <string>

namespace quillon::test {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

class AsciiTransact : public LocalModbusFixture {
protected:
    // A failed open here is fatal, so googletest skips the test body.
    void SetUp() override { OpenMaster(MODBUS_MODE_ASCII); }
};

// The request takes 17 characters: the colon, two for each of six bytes and the LRC, then CR LF.
// Its bytes add up to 0x05, so the LRC is 0xFB; those of the reply add up to 0x30, which gives
// 0xD0. Unlike in RTU mode, the caller's query gains no check bytes.
TEST_F(AsciiTransact, RequestIsHexWithLrcAndReplyIsDecoded)
{
    ScriptedPeer peer(m_line, {{17, Text(":010302002AD0\r\n")}});
    Bytes query{0x01, 0x03, 0x00, 0x00, 0x00, 0x01};
    Bytes response;
    size_t received = 0;
    EXPECT_EQ(m_modbus.Transact(query, 6, response, 5, &received), 0);
    EXPECT_EQ(response, (Bytes{0x01, 0x03, 0x02, 0x00, 0x2A}));
    EXPECT_EQ(received, 5u);
    EXPECT_EQ(query, (Bytes{0x01, 0x03, 0x00, 0x00, 0x00, 0x01}));  // left as it was
    const auto requests = peer.Finish();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], Text(":010300000001FB\r\n"));
}

TEST_F(AsciiTransact, ReplyCases)
{
    // An exception reply gives 0x8000 plus its code, so code 2 is expected as 0x8002. Its LRC is
    // valid: 01 + 83 + 02 = 0x86, and 0x7A brings that to 0x100.
    const struct {
        const char* name;
        std::string reply;
        int status;
    } cases[] = {
        {"broken LRC", ":010302002AD1\r\n", MODBUS_CRC_ERROR},
        {"exception", ":0183027A\r\n", 0x8002},
        // The read ends at the silence; the LRC is then looked for in the wrong place.
        {"no line end", ":010302002AD0", MODBUS_CRC_ERROR},
        {"too short", ":01\r", MODBUS_CRC_ERROR},
        {"lower-case hex reads as zero", ":010302002ad0\r\n", MODBUS_CRC_ERROR},
        {"silence", "", MODBUS_TIMEOUT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer(m_line, {{17, Text(c.reply)}});
        Bytes query{0x01, 0x03, 0x00, 0x00, 0x00, 0x01};
        Bytes response;
        EXPECT_EQ(m_modbus.Transact(query, 6, response, 0), c.status);
        peer.Finish();
    }
}

// The port is open here, yet ASCII mode answers with the status of a closed one, and nothing may
// reach the line.
TEST_F(AsciiTransact, SendNoReplyIsRefused)
{
    Bytes query{0x00, 0x05, 0x00, 0x10, 0xFF, 0x00};
    EXPECT_EQ(m_modbus.SendNoReply(query, 6), MODBUS_PORT_NOT_OPEN);
    EXPECT_TRUE(m_line.ReadPending().empty());
}

}  // namespace
}  // namespace quillon::test
