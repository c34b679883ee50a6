// quillon-modbus against the libmodbus test server with ser2net between them:
// the same requests and answers as on a local port, through rfc2217:// and
// socket://, and both inside TLS.

#include <gtest/gtest.h>

#include "tests/modbus/ModbusServer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Ser2net.h"
#include "tests/support/TestCertificates.h"

namespace quillon::test {
namespace {

// Chains three programs: quillon-modbus opens COM206, the variable QUILLON_COM206 given to each
// run holds ser2net's URL, and ser2net passes the bytes on to the libmodbus server's terminal. The
// server's own number, 205, is a separate one and no run asks for it, so an answer must have come
// over the network. The Modbus server is created before ser2net, which needs its path. The last
// test uses neither and points the variable at a TCP port without a listener.
constexpr int kServerCom = 205;
constexpr int kNetworkCom = 206;

TEST(ModbusThroughSer2net, RequestsGoThroughTheDeviceServer)
{
    ModbusServer modbusServer(kServerCom);
    // The Modbus server lives through both passes while ser2net is started anew in each. Register
    // 8 therefore still holds 65535 in the second pass, and no row may count on its starting value
    // of 108.
    for (const bool bTelnet : {true, false}) {
        CSer2net server({{modbusServer.Path(), bTelnet, "9600n81"}});
        SCOPED_TRACE(server.Url(0));
        const std::vector<std::string> env = {"QUILLON_COM" + std::to_string(kNetworkCom) + "=" + server.Url(0)};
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
            std::vector<std::string> args{"-p" + std::to_string(kNetworkCom), "-a1"};
            args.insert(args.end(), c.args.begin(), c.args.end());
            const ChildResult result = RunBuildProgram("quillon-modbus", args, env);
            SCOPED_TRACE(c.args[0] + ": " + result.err);
            EXPECT_EQ(result.exitCode, 0);
            EXPECT_EQ(result.out, c.out);
        }
        // 125 registers: a reply of 255 bytes arrives in pieces and still ends
        // at the line's silence.
        const ChildResult many = RunBuildProgram("quillon-modbus", {"-p" + std::to_string(kNetworkCom), "-a1",
                                                                    "read-holding", "0", "125"}, env);
        EXPECT_EQ(many.exitCode, 0) << many.err;
        // One line is printed per register, so 125 newlines mean that none was lost. The 255 bytes
        // are 3 of header, 250 of data and 2 of CRC.
        EXPECT_EQ(std::count(many.out.begin(), many.out.end(), '\n'), 125);
    }
}

// Inside TLS with a client certificate the server asks for: the same answers;
// a server the CA file does not vouch for is a port that will not open.
TEST(ModbusThroughSer2net, RequestsGoThroughTlsAndARefusedServerIsNamed)
{
    CTestCertificates certs;
    ModbusServer modbusServer(kServerCom);
    for (const bool bTelnet : {true, false}) {
        CSer2net server({CSer2net::TlsPort(certs, modbusServer.Path(), bTelnet, "server", true)});
        SCOPED_TRACE(server.Url(0));
        // cert= and key= go together: the client's certificate and the private key that proves it.
        const std::string query = "?ca=" + certs.Path("ca.pem") + "&cert=" + certs.Path("client.pem") +
                                  "&key=" + certs.Path("client.key");
        const ChildResult result =
            RunBuildProgram("quillon-modbus", {"-p" + std::to_string(kNetworkCom), "-a1", "read-holding", "5", "2"},
                            {"QUILLON_COM" + std::to_string(kNetworkCom) + "=" + server.Url(0) + query});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "5 105\n6 106\n");

        // This run gives no client certificate either, yet the reason must name the server's:
        // rogue-ca.pem did not issue it, so the open fails on the client's own check.
        const ChildResult refused =
            RunBuildProgram("quillon-modbus", {"-p" + std::to_string(kNetworkCom), "-a1", "read-holding", "5", "2"},
                            {"QUILLON_COM" + std::to_string(kNetworkCom) + "=" + server.Url(0) + "?ca=" +
                             certs.Path("rogue-ca.pem")});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(refused.err, "Error: unable to open COM" + std::to_string(kNetworkCom) +
                                   " (the server's certificate was not issued by a trusted authority (the "
                                   "system's store, or ca=))\n");
    }
}

TEST(ModbusThroughSer2net, ARefusedConnectionIsReportedLikeAPortThatWillNotOpen)
{
    // The port has to stay free until the program connects; a listener there would change the
    // error.
    const std::string url = "rfc2217://127.0.0.1:" + std::to_string(CSer2net::FreeTcpPort());
    const ChildResult result = RunBuildProgram("quillon-modbus", {"-p" + std::to_string(kNetworkCom), "-a1", "echo"},
                                               {"QUILLON_COM" + std::to_string(kNetworkCom) + "=" + url});
    EXPECT_EQ(result.exitCode, 1);
    // The reason is the system's own text for ECONNREFUSED, passed through unchanged.
    EXPECT_EQ(result.err, "Error: unable to open COM" + std::to_string(kNetworkCom) + " (Connection refused)\n");
}

}  // namespace
}  // namespace quillon::test
