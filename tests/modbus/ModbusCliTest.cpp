// The real quillon-modbus program: against the libmodbus server, against a
// scripted device, and with bad arguments.

#include "tests/support/ChildProcess.h"
#include "tests/modbus/CrcFrame.h"
#include "tests/modbus/ModbusServer.h"
#include "tests/modbus/ScriptedPeer.h"

#include <gtest/gtest.h>

namespace quillon::test {
namespace {

constexpr int kCliCom = 203;

ChildResult RunCli(const std::vector<std::string>& args)
{
    return RunBuildProgram("quillon-modbus", args);
}

class CliAgainstServer : public ::testing::Test {
protected:
    ModbusServer m_server{kCliCom};
};

TEST_F(CliAgainstServer, RequestsPrintTheirResults)
{
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"read-coils", "2", "4"}, "2 0\n3 1\n4 0\n5 0\n"},
        {{"read-inputs", "0x0A", "3"}, "10 0\n11 1\n12 0\n"},
        {{"read-holding", "5", "2"}, "5 105\n6 106\n"},
        {{"read-input-registers", "1", "2"}, "1 1002\n2 1004\n"},
        {{"write-coil", "4", "1"}, ""},
        {{"read-coils", "4", "1"}, "4 1\n"},
        {{"write-register", "8", "0xFFFF"}, ""},
        {{"write-coils", "30", "1", "0", "1"}, ""},
        {{"read-coils", "30", "3"}, "30 1\n31 0\n32 1\n"},
        {{"write-registers", "40", "7", "65535"}, ""},
        {{"read-holding", "39", "3"}, "39 139\n40 7\n41 65535\n"},
        {{"read-holding", "8", "1"}, "8 65535\n"},
        {{"echo"}, ""},
        {{"identify"}, "Kestrana\nQM-100\n2.4.1\n"},
        {{"raw", "01", "0x03", "00", "05", "00", "01"}, "01 03 02 00 69\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"-p203", "-a1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ChildResult result = RunCli(args);
        SCOPED_TRACE(c.args[0] + ": " + result.err);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out, c.out);
    }
}

TEST_F(CliAgainstServer, FailuresExitOneWithTheStatus)
{
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"-a1", "read-holding", "199", "2"},
         "Error: Modbus device return an exception code 2 (illegal data address) (status 32770)\n"},
        {{"-a1", "raw", "01", "04", "01", "00", "00", "01"},
         "Error: Modbus device return an exception code 2 (illegal data address) (status 32770)\n"},
        {{"-a9", "--timeout=100", "--retries=2", "echo"}, "Error: time out error (status 1)\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"-p203"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ChildResult result = RunCli(args);
        SCOPED_TRACE(c.args[1]);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "");
    }
}

TEST(CliIdentification, FewerThanThreeObjectsFails)
{
    ModbusServer server(kCliCom, {"--objects=2"});
    const ChildResult result = RunCli({"-p203", "-a1", "identify"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "Kestrana\nQM-100\n\n");
    EXPECT_NE(result.err.find("Error: "), std::string::npos);
}

TEST(CliScripted, BrokenCrcAndAsciiFraming)
{
    PtyPair line;
    ComBinding binding(kCliCom, line.SlavePath());
    std::vector<uint8_t> broken = WithCrc({0x01, 0x03, 0x02, 0x00, 0x2A});
    broken.back() ^= 0x55;
    const std::string ascii = ":010302002AD0\r\n";
    ScriptedPeer peer(line, {{8, broken}, {17, std::vector<uint8_t>(ascii.begin(), ascii.end())}});
    const ChildResult crc = RunCli({"-p203", "-a1", "read-holding", "0", "1"});
    EXPECT_EQ(crc.exitCode, 1);
    EXPECT_EQ(crc.err, "Error: CRC error (status 3)\n");
    const ChildResult viaAscii = RunCli({"-p203", "-a1", "--ascii", "read-holding", "0", "1"});
    EXPECT_EQ(viaAscii.exitCode, 0) << viaAscii.err;
    EXPECT_EQ(viaAscii.out, "0 42\n");
    const auto requests = peer.Finish();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], WithCrc({0x01, 0x03, 0x00, 0x00, 0x00, 0x01}));
}

TEST(CliArguments, BadArgumentsExitTwoWithUsage)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"-a1", "echo"},
        {"-p3", "echo"},
        {"-p3", "-a1"},
        {"-p3", "-a1", "read-everything"},
        {"-p3", "-a1", "read-holding", "1"},
        {"-p3", "-a1", "read-holding", "1", "2", "3"},
        {"-p3", "-a1", "read-holding", "x", "2"},
        {"-p3", "-a1", "read-holding", "65536", "2"},
        {"-p3", "-a1", "write-coil", "1", "2"},
        {"-p3", "-a1", "write-registers", "1"},
        {"-p3", "-a248", "echo"},
        {"-p3", "-a1", "--parity=mark", "echo"},
        {"-p3", "-a1", "--stop=3", "echo"},
        {"-p3", "-a1", "--baud=0", "echo"},
        {"-p3", "-a1", "--verbose", "echo"},
        {"-p3", "raw"},
        {"-p3", "raw", "100"},
        {"-p3", "raw", "0xZZ"},
    };
    for (const auto& args : cases) {
        const ChildResult result = RunCli(args);
        std::string line;
        for (const std::string& arg : args) {
            line += arg + " ";
        }
        SCOPED_TRACE(line);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find("usage: quillon-modbus -p<n> -a<slave>"), std::string::npos);
        EXPECT_EQ(result.out, "");
    }
}

// Numbers a request or the line cannot take are refused before the port
// opens (COM3 names no device here: opening it would exit 1), naming the limit.
TEST(CliArguments, ArgumentsPastTheirLimitsAreRefusedUpFront)
{
    const struct {
        std::vector<std::string> args;
        const char* limit;
    } cases[] = {
        {{"read-holding", "0", "126"}, "read-holding takes 1 to 125 items, not 126"},
        {{"read-input-registers", "0", "0"}, "read-input-registers takes 1 to 125 items, not 0"},
        {{"read-coils", "0", "2001"}, "read-coils takes 1 to 2000 items, not 2001"},
        {{"read-holding", "65535", "2"}, "go past the last address, 65535"},
        {{"write-registers", "0xFFFF", "1", "2"}, "go past the last address, 65535"},
        {{"--baud=1234", "echo"}, "baud rate '1234' is none of the standard rates from 50 to 1000000"},
        {{"--baud=2000000", "echo"}, "baud rate '2000000' is above 1000000"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"-p", "3", "-a", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ChildResult result = RunCli(args);
        SCOPED_TRACE(c.limit);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(c.limit), std::string::npos) << result.err;
    }
    std::vector<std::string> values{"-p3", "-a1", "write-registers", "0"};
    values.insert(values.end(), 124, "1");
    EXPECT_NE(RunCli(values).err.find("write-registers takes 1 to 123 items, not 124"), std::string::npos);
    std::vector<std::string> bytes{"-p3", "raw"};
    bytes.insert(bytes.end(), 255, "00");
    EXPECT_NE(RunCli(bytes).err.find("raw takes 1 to 254 items, not 255"), std::string::npos);
}

// The port and the address may come as the next argument, as quillon-cli takes them.
TEST(CliArguments, PortAndAddressAsTheNextArgument)
{
    ModbusServer server(kCliCom);
    const ChildResult result = RunCli({"-p", "203", "-a", "1", "read-holding", "5", "1"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "5 105\n");
}

TEST(CliArguments, HelpExplainsEveryRequest)
{
    const ChildResult result = RunCli({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    for (const char* request :
         {"read-coils", "read-inputs", "read-holding", "read-input-registers", "write-coil ",
          "write-register ", "write-coils", "write-registers", "echo", "identify", "raw"}) {
        EXPECT_NE(result.out.find(request), std::string::npos) << request;
    }
}

TEST(CliArguments, MissingPortExitsOneWithTheReason)
{
    const ChildResult result = RunCli({"-p250", "-a1", "echo"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.rfind("Error: unable to open COM250 (", 0), 0u) << result.err;
}

// --device= names the device itself, in the request's texts too.
TEST(CliArguments, DeviceByItsPathOrUrl)
{
    ModbusServer server(kCliCom);
    const ChildResult read = RunCli({"--device=" + server.Path(), "-a1", "read-holding", "5", "2"});
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.out, "5 105\n6 106\n");

    const struct {
        std::string device;
        std::string shown;
    } missing[] = {
        {"/dev/quillon-no-such-device", "/dev/quillon-no-such-device"},
        {"socket://127.0.0.1:1?ca=secret.pem", "socket://127.0.0.1:1"},
    };
    for (const auto& m : missing) {
        const ChildResult result = RunCli({"--device=" + m.device, "-a1", "echo"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err.rfind("Error: unable to open " + m.shown + " (", 0), 0u) << result.err;
        EXPECT_EQ(result.err.find("?ca="), std::string::npos) << result.err;
    }

    const struct {
        std::vector<std::string> args;
        const char* error;
    } refused[] = {
        {{"-p203", "--device=" + server.Path(), "-a1", "echo"}, "-p and --device= both name the port"},
        {{"--device=", "-a1", "echo"}, "--device= needs a device path or a port URL"},
    };
    for (const auto& r : refused) {
        const ChildResult result = RunCli(r.args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(r.error), std::string::npos) << result.err;
    }
}

}  // namespace
}  // namespace quillon::test
