// The real quillon-modbus program: against the libmodbus server, against a
// scripted device, and with bad arguments.

#include "tests/support/ChildProcess.h"
#include "tests/modbus/CrcFrame.h"
#include "tests/modbus/ModbusServer.h"
#include "tests/modbus/ScriptedPeer.h"

#include <gtest/gtest.h>

namespace quillon::test {
namespace {

// Runs the built quillon-modbus as a child process and checks its exit status, standard output and
// standard error. A test that needs a peer puts one on COM203 first, either the libmodbus server
// or a terminal it plays itself, and the peer has to outlive the run because the program finds it
// by that number. Three exit statuses are told apart: 0 for success, 1 for a port or device that
// failed, 2 for arguments refused before anything is sent. Expected values follow from the
// server's starting map, such as 100 + i in holding register i.
constexpr int kCliCom = 203;

// The result carries the exit status, so the child has ended when this returns and whatever it
// sent is already on the line.
ChildResult RunCli(const std::vector<std::string>& args)
{
    return RunBuildProgram("quillon-modbus", args);
}

class CliAgainstServer : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so every TEST_F starts from a fresh map and
    // no write leaks into the next one. The member is constructed before the test body, so COM203
    // has its name before the first run.
    ModbusServer m_server{kCliCom};
};

TEST_F(CliAgainstServer, RequestsPrintTheirResults)
{
    // The rows share one server and run in order, so a write stays in the map for the rows after
    // it. Coil 4 starts off, since 4 is no multiple of 3, and "4 1" therefore proves the write.
    // Register 39 still reads 139, which shows that the write at 40 left its neighbour alone. In
    // the raw row the reply is printed without its CRC, and its data bytes 00 69 are 105, the
    // value of register 5.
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
        // Made after the run so that a mismatch also shows what the child wrote to standard error.
        SCOPED_TRACE(c.args[0] + ": " + result.err);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out, c.out);
    }
}

TEST_F(CliAgainstServer, FailuresExitOneWithTheStatus)
{
    // Each row brings its own -a, because the last one needs a slave that is not there: the server
    // has address 1 and drops frames for 9, so the program runs into its time-out, kept short at
    // 100 ms. Register 199 is the last of the map, so two items from there reach 200; the raw row
    // asks for 0x0100, which is 256. Status 32770 is 0x8000 plus the exception code 2.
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
        // The whole text is compared, so a usage text after the error would fail here; that
        // belongs to exit status 2.
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "");
    }
}

TEST(CliIdentification, FewerThanThreeObjectsFails)
{
    // The server's identification reply then announces two objects and ends after "QM-100".
    ModbusServer server(kCliCom, {"--objects=2"});
    const ChildResult result = RunCli({"-p203", "-a1", "identify"});
    EXPECT_EQ(result.exitCode, 1);
    // The objects that did arrive are still printed and the absent third leaves an empty line, so
    // only the exit status and standard error tell that the request failed.
    EXPECT_EQ(result.out, "Kestrana\nQM-100\n\n");
    EXPECT_NE(result.err.find("Error: "), std::string::npos);
}

TEST(CliScripted, BrokenCrcAndAsciiFraming)
{
    // The peer keeps a reference to the line, so the line is declared before it and destroyed
    // after it.
    PtyPair line;
    ComBinding binding(kCliCom, line.SlavePath());
    std::vector<uint8_t> broken = WithCrc({0x01, 0x03, 0x02, 0x00, 0x2A});
    // Only the last CRC byte changes; address, function and length stay right, so nothing but the
    // CRC check can reject the reply.
    broken.back() ^= 0x55;
    // The same answer as an ASCII frame: a colon, the bytes as hex pairs, the LRC and CR LF. The
    // bytes add up to 0x30, whose two's complement is the LRC D0; the register value 0x2A is the
    // 42 expected below.
    const std::string ascii = ":010302002AD0\r\n";
    // Each step starts with the request's length on the line. In RTU that is 6 bytes and 2 of CRC,
    // so 8; in ASCII a colon, 12 hex digits, 2 LRC digits and CR LF, so 17. With a larger number
    // the peer would wait for bytes that never come.
    ScriptedPeer peer(line, {{8, broken}, {17, std::vector<uint8_t>(ascii.begin(), ascii.end())}});
    const ChildResult crc = RunCli({"-p203", "-a1", "read-holding", "0", "1"});
    EXPECT_EQ(crc.exitCode, 1);
    EXPECT_EQ(crc.err, "Error: CRC error (status 3)\n");
    const ChildResult viaAscii = RunCli({"-p203", "-a1", "--ascii", "read-holding", "0", "1"});
    EXPECT_EQ(viaAscii.exitCode, 0) << viaAscii.err;
    EXPECT_EQ(viaAscii.out, "0 42\n");
    const auto requests = peer.Finish();
    // Stops the test on a mismatch, since the next line indexes the list.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], WithCrc({0x01, 0x03, 0x00, 0x00, 0x00, 0x01}));
}

TEST(CliArguments, BadArgumentsExitTwoWithUsage)
{
    // No peer is set up, as the arguments alone must decide: a port that was tried and failed
    // would give 1, not 2. The raw rows have no -a because the first raw byte is the slave
    // address.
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

// Every argument a request or the line cannot take is refused before
// anything is sent, exit status 2, the limit named: a device on the port
// would see any byte that went out.
TEST(CliArguments, ArgumentsPastTheirLimitsAreRefusedUpFront)
{
    // No device plays here. The test holds the master end itself, so a byte sent by any run would
    // wait there for the check at the end.
    PtyPair line;
    ComBinding binding(kCliCom, line.SlavePath());
    // Some rows sit on a fine border. Two items from 65535 would need address 65536. After a bare
    // -p, "-3" is taken as a bad value, but "-a1" as the next option, so the number counts as not
    // given. 1234 lies within the baud range yet is no standard rate. Slave 0 is within the range
    // of -a, but a read needs an answer.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"-p", "203", "-a", "1", "read-holding", "0", "0"}, "read-holding takes 1 to 125 items, not 0"},
        {{"-p", "203", "-a", "1", "read-holding", "0", "126"}, "read-holding takes 1 to 125 items, not 126"},
        {{"-p203", "-a1", "read-input-registers", "0", "0"}, "read-input-registers takes 1 to 125 items, not 0"},
        {{"-p203", "-a1", "read-coils", "0", "2001"}, "read-coils takes 1 to 2000 items, not 2001"},
        {{"-p203", "-a1", "read-inputs", "0", "0"}, "read-inputs takes 1 to 2000 items, not 0"},
        {{"-p203", "-a1", "read-holding", "65535", "2"}, "address 65535 and 2 items go past the last address, 65535"},
        {{"-p203", "-a1", "write-registers", "0xFFFF", "1", "2"}, "go past the last address, 65535"},
        {{"-p203", "-a1", "write-coils", "65535", "1", "1"}, "go past the last address, 65535"},
        {{"-p203", "-a1", "read-holding", "-1", "2"}, "bad address '-1' (0 to 65535)"},
        {{"-p203", "-a1", "read-holding", "65536", "2"}, "address '65536' is above 65535"},
        {{"-p203", "-a1", "read-holding", "0", "x"}, "bad count 'x' (0 to 65535)"},
        {{"-p203", "-a1", "write-coil", "0", "2"}, "coil state '2' is above 1"},
        {{"-p203", "-a1", "write-register", "0", "65536"}, "value '65536' is above 65535"},
        {{"-p203", "raw", "01"}, "raw takes 2 to 254 items, not 1"},
        {{"-p203", "raw", "00", "03", "00", "00", "00", "01"}, "the first raw byte is the slave address, 1 to 247"},
        {{"-p203", "raw", "F8", "03", "00", "00", "00", "01"}, "the first raw byte is the slave address, 1 to 247"},
        {{"-p203", "raw", "01", "100"}, "bad hex byte '100' (00 to FF)"},
        {{"-p203", "-a0", "read-holding", "0", "1"}, "slave address 0 is the broadcast, which no device answers (1 to 247)"},
        {{"-p203", "-a", "248", "echo"}, "slave address '248' is above 247"},
        {{"-p", "-3", "-a1", "echo"}, "bad port number '-3' (1 to 255)"},
        {{"-p0", "-a1", "echo"}, "port number '0' is below 1"},
        {{"-p", "256", "-a1", "echo"}, "port number '256' is above 255"},
        {{"-p", "-a1", "echo"}, "no port number given (1 to 255)"},
        {{"-p203", "-a", "echo"}, "no slave address given (0 to 247)"},
        {{"-p203", "-a1", "--baud=1234", "echo"}, "baud rate '1234' is none of the standard rates from 50 to 1000000"},
        {{"-p203", "-a1", "--baud=2000000", "echo"}, "baud rate '2000000' is above 1000000"},
        {{"-p203", "-a1", "--baud=0", "echo"}, "baud rate '0' is below 50"},
        {{"-p203", "-a1", "--parity=mark", "echo"}, "bad parity 'mark' (none, odd or even)"},
        {{"-p203", "-a1", "--stop=1.5", "echo"}, "bad stop bits '1.5' (1 or 2)"},
        {{"-p203", "-a1", "--timeout=0", "echo"}, "time-out '0' is below 1"},
        {{"-p203", "-a1", "--timeout=600001", "echo"}, "time-out '600001' is above 600000"},
        {{"-p203", "-a1", "--retries=65536", "echo"}, "retries '65536' is above 65535"},
    };
    for (const auto& c : cases) {
        const ChildResult result = RunCli(c.args);
        SCOPED_TRACE(c.message);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    // The long lists are built here, one item above each limit. The limits come from the frame:
    // 123 registers and 1968 coils both fill 246 data bytes, and 254 raw bytes with 2 of CRC make
    // 256, the longest RTU frame.
    std::vector<std::string> values{"-p203", "-a1", "write-registers", "0"};
    values.insert(values.end(), 124, "1");
    EXPECT_NE(RunCli(values).err.find("write-registers takes 1 to 123 items, not 124"), std::string::npos);
    std::vector<std::string> coils{"-p203", "-a1", "write-coils", "0"};
    coils.insert(coils.end(), 1969, "1");
    EXPECT_NE(RunCli(coils).err.find("write-coils takes 1 to 1968 items, not 1969"), std::string::npos);
    std::vector<std::string> bytes{"-p203", "raw"};
    bytes.insert(bytes.end(), 255, "01");
    EXPECT_NE(RunCli(bytes).err.find("raw takes 2 to 254 items, not 255"), std::string::npos);
    // Covers every run since the pair was opened, the three long lists included.
    EXPECT_TRUE(line.ReadPending().empty());
}

// The largest requests of each kind go through to the libmodbus server.
TEST(CliArguments, RequestsAtTheirLimitsGoThrough)
{
    ModbusServer server(kCliCom);
    std::vector<std::string> registers{"-p203", "-a1", "write-registers", "0"};
    registers.insert(registers.end(), 123, "7");
    const ChildResult written = RunCli(registers);
    EXPECT_EQ(written.exitCode, 0) << written.err;
    const ChildResult read = RunCli({"-p", "203", "-a", "1", "read-holding", "0", "125"});
    EXPECT_EQ(read.exitCode, 0) << read.err;
    // The write covered registers 0 to 122. Reading two further shows 123 and 124 still at 100 +
    // i, so the request wrote no more than it was given.
    EXPECT_NE(read.out.find("\n122 7\n123 223\n124 224\n"), std::string::npos) << read.out;
    // The server sends diagnostics sub-function 0 back unchanged, so the output equals the input,
    // without the CRC.
    const ChildResult raw = RunCli({"-p203", "raw", "01", "08", "00", "00", "12", "34"});
    EXPECT_EQ(raw.exitCode, 0) << raw.err;
    EXPECT_EQ(raw.out, "01 08 00 00 12 34\n");
}

TEST(CliArguments, TheHighestSlaveAddressGoesThrough)
{
    // The server ignores frames for other slaves, so it must be started as 247 for an answer to
    // come at all.
    ModbusServer server(kCliCom, {"--slave=247"});
    const ChildResult result = RunCli({"-p", "203", "-a", "247", "read-holding", "199", "1"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "199 299\n");
}

// The port and the address may come as the next argument, as quillon-cli takes them.
TEST(CliArguments, PortAndAddressAsTheNextArgument)
{
    ModbusServer server(kCliCom);
    const ChildResult result = RunCli({"-p", "203", "-a", "1", "read-holding", "5", "1"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "5 105\n");
}

TEST(CliArguments, HelpExplainsEveryOptionAndRequest)
{
    const ChildResult result = RunCli({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    // The space after "write-coil" and "write-register" keeps the plural names from satisfying the
    // search for the singular ones.
    for (const char* request :
         {"read-coils", "read-inputs", "read-holding", "read-input-registers", "write-coil ",
          "write-register ", "write-coils", "write-registers", "echo", "identify", "raw"}) {
        EXPECT_NE(result.out.find(request), std::string::npos) << request;
    }
    for (const char* option : {"-p<n>, -p <n>", "-a<slave>, -a <slave>", "--baud=<n>", "--parity=<p>",
                               "--stop=1|2", "--ascii", "--timeout=<ms>", "--retries=<n>", "-h, --help"}) {
        // The newline and two spaces demand that the option opens a help line of its own; a
        // mention within a sentence does not count.
        EXPECT_NE(result.out.find(std::string("\n  ") + option), std::string::npos) << option;
    }
    EXPECT_EQ(RunCli({"-h"}).out, result.out);
}

TEST(CliArguments, MissingPortExitsOneWithTheReason)
{
    const ChildResult result = RunCli({"-p250", "-a1", "echo"});
    EXPECT_EQ(result.exitCode, 1);
    // rfind from position 0 matches only at the start of the text. The reason inside the
    // parentheses is left open.
    EXPECT_EQ(result.err.rfind("Error: unable to open COM250 (", 0), 0u) << result.err;
}

// --device= names the device itself, in the request's texts too.
TEST(CliArguments, DeviceByItsPathOrUrl)
{
    ModbusServer server(kCliCom);
    const ChildResult read = RunCli({"--device=" + server.Path(), "-a1", "read-holding", "5", "2"});
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.out, "5 105\n6 106\n");

    // The second text is the device as the error must name it, which for a URL means without its
    // query.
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
        // The check above ends at the opening parenthesis; this one covers the reason after it as
        // well.
        EXPECT_EQ(result.err.find("?ca="), std::string::npos) << result.err;
    }

    // Both are argument errors, so the status is 2, even in the first row, where the named device
    // exists and could be opened.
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
