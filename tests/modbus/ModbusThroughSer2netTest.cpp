// quillon-modbus against the libmodbus test server with ser2net between them:
// the same requests and answers as on a local port, through rfc2217:// and
// socket://.

#include <gtest/gtest.h>

#include "tests/modbus/ModbusServer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Ser2net.h"

namespace quillon::test {
namespace {

// Two numbers keep the ends apart: the Modbus server is set up with 205, and the program under
// test opens 206, which its environment maps to the ser2net URL.
constexpr int kServerCom = 205;
constexpr int kNetworkCom = 206;

TEST(ModbusThroughSer2net, RequestsGoThroughTheDeviceServer)
{
    // Declared outside the loop, so one server stays up for both passes while ser2net is started
    // anew for each.
    ModbusServer modbusServer(kServerCom);
    for (const bool bTelnet : {true, false}) {
        CSer2net server({{modbusServer.Path(), bTelnet, "9600n81"}});
        SCOPED_TRACE(server.Url(0));
        // Handed to the child program only; the test's own environment stays as it was.
        const std::vector<std::string> env = {"QUILLON_COM" + std::to_string(kNetworkCom) + "=" + server.Url(0)};
        // The cases run in order: register 8 is written before it is read back, and 0xFFFF must
        // return as 65535, not as -1.
        const struct {
            std::vector<std::string> args;
            std::string out;
        } cases[] = {
            {{"read-holding", "5", "2"}, "5 105\n6 106\n"},
            {{"write-register", "8", "0xFFFF"}, ""},
            {{"read-holding", "8", "1"}, "8 65535\n"},
            {{"identify"}, "Kestrana\nQM-100\n2.4.1\n"},
        };
        for (const auto& c : cases) {
            // The port and address options come before the command, as in -p206 -a1 read-holding 5
            // 2.
            std::vector<std::string> args{"-p" + std::to_string(kNetworkCom), "-a1"};
            args.insert(args.end(), c.args.begin(), c.args.end());
            const ChildResult result = RunBuildProgram("quillon-modbus", args, env);
            // The child's error output goes into the trace, so a wrong exit code is reported with
            // its reason.
            SCOPED_TRACE(c.args[0] + ": " + result.err);
            EXPECT_EQ(result.exitCode, 0);
            EXPECT_EQ(result.out, c.out);
        }
        // 125 registers: a reply of 255 bytes arrives in pieces and still ends
        // at the line's silence.
        const ChildResult many = RunBuildProgram("quillon-modbus", {"-p" + std::to_string(kNetworkCom), "-a1",
                                                                    "read-holding", "0", "125"}, env);
        EXPECT_EQ(many.exitCode, 0) << many.err;
        // One line is printed for each register, so the newlines count the registers. The 255
        // bytes are address, function, byte count, 250 data bytes and two CRC bytes.
        EXPECT_EQ(std::count(many.out.begin(), many.out.end(), '\n'), 125);
    }
}

TEST(ModbusThroughSer2net, ARefusedConnectionIsReportedLikeAPortThatWillNotOpen)
{
    // The port number comes from a search for a free one, so nobody listens there and the
    // connection is refused at once.
    const std::string url = "rfc2217://127.0.0.1:" + std::to_string(CSer2net::FreeTcpPort());
    const ChildResult result = RunBuildProgram("quillon-modbus", {"-p" + std::to_string(kNetworkCom), "-a1", "echo"},
                                               {"QUILLON_COM" + std::to_string(kNetworkCom) + "=" + url});
    EXPECT_EQ(result.exitCode, 1);
    // The whole error output is compared: it names the COM number the user gave, not the URL
    // behind it.
    EXPECT_EQ(result.err, "Error: unable to open COM" + std::to_string(kNetworkCom) + " (Connection refused)\n");
}

}  // namespace
}  // namespace quillon::test
