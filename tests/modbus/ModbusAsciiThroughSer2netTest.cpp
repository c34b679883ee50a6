// quillon-modbus in ASCII framing through ser2net, against a device on the
// pseudo-terminal behind it that sends its replies at the line's rate. The
// server passes a long reply on in bursts with silences between them longer
// than the line's inter-character time-out; the reply must still come whole.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/modbus/CrcFrame.h"
#include "tests/modbus/ScriptedPeer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Ser2net.h"

namespace quillon::test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kNetworkCom = 207;
constexpr int kRegisters = 125;
// 8 data bits, no parity and two stop bits (the program's default): 11 bits.
constexpr int64_t kBitsPerChar = 11;

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// The reply to reading all registers from 0, and what the program prints for it.
Bytes HoldingReply(std::string& printed)
{
    Bytes reply{0x01, 0x03, 2 * kRegisters};
    for (int address = 0; address < kRegisters; ++address) {
        const int value = 40000 + 3 * address;
        reply.push_back(static_cast<uint8_t>(value >> 8));
        reply.push_back(static_cast<uint8_t>(value & 0xFF));
        printed += std::to_string(address) + " " + std::to_string(value) + "\n";
    }
    return reply;
}

TEST(ModbusAsciiThroughSer2net, LongRepliesExceptionsAndCutRepliesAsOnALocalPort)
{
    std::string printed;
    const Bytes holding = AsciiFrame(HoldingReply(printed));
    ASSERT_EQ(holding.size(), 511u);  // over half a second on the line at 9600 baud
    // At 4800 baud the server's bursts of up to 64 characters come further
    // apart than at 9600.
    const struct {
        bool bTelnet;
        int baud;
    } lines[] = {{true, 9600}, {false, 9600}, {true, 4800}};
    for (const auto& l : lines) {
        const std::string baud = std::to_string(l.baud);
        PtyPair line;
        CSer2net server({{line.SlavePath(), l.bTelnet, baud + "n82"}});
        SCOPED_TRACE(server.Url(0) + " at " + baud);
        ScriptedPeer peer(line,
                          {{17, holding},
                           {17, AsciiFrame({0x01, 0x83, 0x02})},
                           // Stops short of its line end: the silence ends it.
                           {17, Text(":010302002AD0")}},
                          std::chrono::nanoseconds(kBitsPerChar * 1000000000LL / l.baud));
        const std::vector<std::string> env = {"QUILLON_COM" + std::to_string(kNetworkCom) + "=" + server.Url(0)};
        const std::vector<std::string> common = {"-p" + std::to_string(kNetworkCom), "-a1", "--ascii",
                                                 "--baud=" + baud};
        const struct {
            std::vector<std::string> args;
            int exitCode;
            std::string out;
            std::string err;
        } cases[] = {
            {{"read-holding", "0", std::to_string(kRegisters)}, 0, printed, ""},
            {{"read-holding", "199", "2"},
             1,
             "",
             "Error: Modbus device return an exception code 2 (illegal data address) (status 32770)\n"},
            {{"read-holding", "0", "1"}, 1, "", "Error: CRC error (status 3)\n"},
        };
        for (const auto& c : cases) {
            std::vector<std::string> args = common;
            args.insert(args.end(), c.args.begin(), c.args.end());
            const ChildResult result = RunBuildProgram("quillon-modbus", args, env);
            SCOPED_TRACE(c.args[1] + " " + c.args[2]);
            EXPECT_EQ(result.exitCode, c.exitCode);
            EXPECT_EQ(result.out, c.out);
            EXPECT_EQ(result.err, c.err);
        }
        const auto requests = peer.Finish();
        ASSERT_EQ(requests.size(), 3u);
        EXPECT_EQ(requests[0], Text(":01030000007D7F\r\n"));
        EXPECT_EQ(requests[1], Text(":010300C7000233\r\n"));
        EXPECT_EQ(requests[2], Text(":010300000001FB\r\n"));
    }
}

}  // namespace
}  // namespace quillon::test
