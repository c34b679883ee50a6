// The loader's serial port against device servers the test plays: servers
// that refuse line control, set another line, never answer or never take
// the connection, talk Telnet in the middle of the data, or listen on IPv6.
// Run under ThreadSanitizer too.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "network/NetworkSerialDevice.h"
#include "network/TelnetComPort.h"
#include "serial/ComPort.h"
#include "tests/serial/SerialTestData.h"
#include "tests/support/ScriptedDeviceServer.h"

namespace quillon::test {
namespace {

using namespace telnet;
using ::testing::HasSubstr;
using Server = CScriptedDeviceServer;
using Bytes = Server::Bytes;

// What a failed Open leaves: its code, the reason and how long it took.
struct Failure {
    int code = CComPort::kNoError;
    std::string reason;
    int64_t elapsedMs = 0;
};

Failure OpenExpectingFailure(CComPort& port, const std::string& url)
{
    const auto start = std::chrono::steady_clock::now();
    Failure failure;
    failure.code = port.Open(url, 57600);
    failure.elapsedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    failure.reason = port.GetLastSystemError();
    EXPECT_FALSE(port.IsOpen());
    return failure;
}

// Far beyond any limit of ours: a failure that takes longer has hung.
constexpr int64_t kHangMs = 10000;

Server::Rules TakingLineControl(Server::ComPortAnswer answer)
{
    Server::Rules rules;
    rules.comPort = answer;
    return rules;
}

Server::Rules Answering(Server::Answerer answer, std::optional<uint8_t> hangUpAt = std::nullopt)
{
    Server::Rules rules;
    rules.answer = std::move(answer);
    rules.hangUpAt = hangUpAt;
    return rules;
}

bool ConnectionEnded(const Server::Seen& seen)
{
    return seen.connections == 1 && seen.bClosed;
}

TEST(DeviceServerTest, AServerWithoutLineControlIsRefusedClearly)
{
    const struct {
        const char* what;
        Server::ComPortAnswer answer;
    } cases[] = {
        {"DONT", Server::ComPortAnswer::Dont},
        {"WONT and DONT", Server::ComPortAnswer::WontAndDont},
        {"no answer: a Telnet server that does not know the option", Server::ComPortAnswer::Silent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Server server(TakingLineControl(c.answer));
        CComPort port(nullptr);
        const Failure failure = OpenExpectingFailure(port, server.Url());
        EXPECT_EQ(failure.code, CComPort::kCannotOpen);
        EXPECT_THAT(failure.reason, HasSubstr("does not offer RFC 2217 line control"));
        EXPECT_LT(failure.elapsedMs, kHangMs);
        EXPECT_TRUE(server.WaitUntil(ConnectionEnded)) << "the connection is let go";
    }
}

// An answerer that sets `command` to `value` whatever the client asked.
Server::Answerer SetsInstead(uint8_t command, Bytes value)
{
    return [command, value](uint8_t asked, const Bytes& wanted) -> std::optional<Bytes> {
        return asked == command ? value : Server::EchoValue(asked, wanted);
    };
}

TEST(DeviceServerTest, ALineSetOtherwiseThanAskedIsRefused)
{
    const struct {
        const char* what;
        uint8_t command;
        Bytes value;
        const char* reason;
    } cases[] = {
        {"115200 baud for 57600", comport::kSetBaudRate, {0x00, 0x01, 0xC2, 0x00}, "another baud rate than asked"},
        {"7 data bits", comport::kSetDataSize, {7}, "another data size than asked"},
        {"even parity", comport::kSetParity, {3}, "another parity than asked"},
        {"one stop bit for two", comport::kSetStopSize, {1}, "another stop size than asked"},
        {"an answer without a value", comport::kSetBaudRate, {}, "another baud rate than asked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Server server(Answering(SetsInstead(c.command, c.value)));
        CComPort port(nullptr);
        const Failure failure = OpenExpectingFailure(port, server.Url());
        EXPECT_EQ(failure.code, CComPort::kCannotConfigure);
        EXPECT_EQ(failure.reason, std::string("the server set ") + c.reason);
        EXPECT_TRUE(server.WaitUntil(ConnectionEnded));
    }
}

std::optional<Bytes> NoAnswer(uint8_t, const Bytes&)
{
    return std::nullopt;
}

// Silent on the line settings, as asked otherwise.
std::optional<Bytes> LineUnanswered(uint8_t command, const Bytes& value)
{
    const bool bLine = command >= comport::kSetBaudRate && command <= comport::kSetStopSize;
    return bLine ? std::nullopt : Server::EchoValue(command, value);
}

TEST(DeviceServerTest, ALineNeverConfirmedFailsWithinTheLimit)
{
    constexpr int64_t kLimitMs = CNetworkSerialDevice::kServerAnswerMs;
    const struct {
        const char* what;
        Server::Rules rules;
        const char* reason;
        int64_t waitedMs;  // what the failure must wait for at least
    } cases[] = {
        {"the line settings go unanswered", Answering(LineUnanswered),
         "did not confirm the line settings in time", kLimitMs},
        // The purge on open waits for its answer too, then the line.
        {"only the option is answered", Answering(NoAnswer),
         "did not confirm the line settings in time", 2 * kLimitMs},
        {"the server hangs up at the baud rate", Answering(Server::EchoValue, comport::kSetBaudRate),
         "the server closed the connection", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Server server(c.rules);
        CComPort port(nullptr);
        const Failure failure = OpenExpectingFailure(port, server.Url());
        EXPECT_EQ(failure.code, CComPort::kCannotConfigure);
        EXPECT_THAT(failure.reason, HasSubstr(c.reason));
        EXPECT_GE(failure.elapsedMs, c.waitedMs) << "gave up before the server's time was up";
        EXPECT_LT(failure.elapsedMs, c.waitedMs + kHangMs);
        // Nothing of the failed open is left behind.
        Server answering;
        EXPECT_EQ(port.Open(answering.Url(), 57600), CComPort::kNoError) << port.GetLastSystemError();
        EXPECT_EQ(port.Close(), CComPort::kNoError);
    }
}

size_t Count(const Server::Seen& seen, const Server::Command& command)
{
    return static_cast<size_t>(std::count(seen.commands.begin(), seen.commands.end(), command));
}

// `data` as the server sends it: escaped, with each of `commands` between two
// slices of it.
Bytes Interleaved(const Bytes& data, const std::vector<Bytes>& commands, bool bBinary)
{
    Bytes wire;
    const size_t slice = data.size() / (commands.size() + 1);
    for (size_t i = 0; i <= commands.size(); ++i) {
        const auto from = data.begin() + static_cast<ptrdiff_t>(i * slice);
        const auto to = i == commands.size() ? data.end() : from + static_cast<ptrdiff_t>(slice);
        const Bytes escaped = Server::Escaped(Bytes(from, to), bBinary);
        wire.insert(wire.end(), escaped.begin(), escaped.end());
        if (i < commands.size())
            wire.insert(wire.end(), commands[i].begin(), commands[i].end());
    }
    return wire;
}

// What the server asks of the client in the middle of the data, and what the
// client must answer to it, once each.
struct TelnetTalk {
    std::vector<Bytes> commands;
    std::vector<Server::Command> answers;
};

TelnetTalk TalkAmidData()
{
    constexpr uint8_t kNop = 241;
    constexpr uint8_t kGoAhead = 249;
    constexpr uint8_t kTerminalType = 24;
    constexpr uint8_t kReply = comport::kServerReply;
    return {{
                Server::ComPortCommand(kReply + comport::kSignature),  // asks for ours
                Server::ComPortCommand(kReply + comport::kFlowControlSuspend),
                Server::ComPortCommand(kReply + comport::kNotifyLineState, {0x60}),
                Server::ComPortCommand(kReply + comport::kNotifyModemState, {0xFF}),
                {kIac, kWill, kOptEcho, kIac, kDo, kTerminalType},
                {kIac, kNop, kIac, kGoAhead, kIac, kSb, kTerminalType, 1, kIac, kSe},
                Server::ComPortCommand(kReply + comport::kFlowControlResume),
                Server::ComPortCommand(kReply + comport::kSignature, {'s', 'r', 'v'}),
            },
            {
                {kSb, kOptComPort, {comport::kSignature, 'Q', 'u', 'i', 'l', 'l', 'o', 'n'}},
                {kDont, kOptEcho, {}},
                {kWont, kTerminalType, {}},
            }};
}

// The server talks Telnet in the middle of the data, cut into small pieces,
// while the port sends data of its own: both streams come through whole, and
// the port's answers reach the server well-formed between its data. Through
// the receive thread, then with the owner reading the connection itself.
TEST(DeviceServerTest, TelnetInTheMiddleOfTheDataLeavesEveryByteInPlace)
{
    const TelnetTalk talk = TalkAmidData();
    Bytes data = CountingBytes(256);
    data.insert(data.end(), {0x0D, 0x00, 0xFF, 0xFF, 0x0D, 0x0A, 0xFF, 0x0D});
    for (const bool bBinary : {true, false}) {
        SCOPED_TRACE(bBinary ? "BINARY both ways" : "BINARY refused: carriage returns as CR NUL");
        Server::Rules rules;
        rules.bBinary = bBinary;
        Server server(rules);
        CComPort port(nullptr);
        ASSERT_EQ(port.Open(server.Url(), 57600), CComPort::kNoError) << port.GetLastSystemError();
        for (const size_t round : {1u, 2u}) {
            SCOPED_TRACE(round == 1 ? "through the receive thread" : "the owner reading the connection");
            if (round == 2) {
                ASSERT_TRUE(port.BeginDirectReceive());
            }
            ASSERT_EQ(port.PutBytesToTxBuffer(data.data(), static_cast<int>(data.size())),
                      static_cast<int>(data.size()));
            ASSERT_TRUE(server.Send(Interleaved(data, talk.commands, bBinary), 7));
            EXPECT_EQ(ReceiveFrom(port, data.size()), data);
            EXPECT_TRUE(port.WaitForTxDone(5000));
            const auto allArrived = [&](const Server::Seen& seen) {
                return seen.data.size() >= round * data.size() &&
                       std::all_of(talk.answers.begin(), talk.answers.end(),
                                   [&](const Server::Command& answer) { return Count(seen, answer) >= round; });
            };
            EXPECT_TRUE(server.WaitUntil(allArrived));
            const Server::Seen seen = server.Snapshot();
            EXPECT_EQ(seen.fault, "");
            ASSERT_EQ(seen.data.size(), round * data.size());
            EXPECT_EQ(Bytes(seen.data.end() - static_cast<ptrdiff_t>(data.size()), seen.data.end()), data);
            for (const Server::Command& answer : talk.answers)
                EXPECT_EQ(Count(seen, answer), round);
        }
        port.EndDirectReceive();
        EXPECT_EQ(port.Close(), CComPort::kNoError);
    }
}

// A non-blocking connection to 127.0.0.1:port: connected, refused, or still
// waiting after a while (the listener dropped the request).
enum class Attempt { Connected, Refused, Waiting };

Attempt TryConnect(int port, UniqueFd& fd)
{
    fd = UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return Attempt::Connected;
    pollfd wanted{fd.Get(), POLLOUT, 0};
    if (::poll(&wanted, 1, 500) <= 0)
        return Attempt::Waiting;
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &error, &length);
    return error == 0 ? Attempt::Connected : Attempt::Refused;
}

// A listener that takes no more connections: its accept queue (backlog 0) is
// full, so the system drops further requests without a word, as a server
// that is switched off or cut off does.
TEST(DeviceServerTest, AServerThatNeverTakesTheConnectionTimesOut)
{
    int port = 0;
    const UniqueFd listener = Server::Listen(Server::Family::Ipv4, 0, port);
    ASSERT_TRUE(listener.IsValid());
    std::vector<UniqueFd> queued;
    for (;;) {
        UniqueFd fd;
        const Attempt attempt = TryConnect(port, fd);
        if (attempt == Attempt::Waiting)
            break;
        if (attempt == Attempt::Refused)
            GTEST_SKIP() << "this system refuses connections to a full listener instead of dropping them";
        if (queued.size() == 16)
            GTEST_SKIP() << "the listener's queue did not fill";
        queued.push_back(std::move(fd));
    }
    CComPort comPort(nullptr);
    const Failure failure = OpenExpectingFailure(comPort, "rfc2217://127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(failure.code, CComPort::kCannotOpen);
    EXPECT_EQ(failure.reason, "the server did not answer the connection in time");
    EXPECT_GE(failure.elapsedMs, CNetworkSerialDevice::kConnectMs);
    EXPECT_LT(failure.elapsedMs, CNetworkSerialDevice::kConnectMs + kHangMs);
}

TEST(DeviceServerTest, AServerOnIpv6Loopback)
{
    int probe = 0;
    if (!Server::Listen(Server::Family::Ipv6, 1, probe).IsValid())
        GTEST_SKIP() << "this machine has no IPv6 loopback address";
    Server server({}, Server::Family::Ipv6);
    ASSERT_THAT(server.Url(), HasSubstr("://[::1]:"));
    CComPort port(nullptr);
    ASSERT_EQ(port.Open(server.Url(), 57600), CComPort::kNoError) << port.GetLastSystemError();
    const Bytes data = CountingBytes(256);
    ASSERT_EQ(port.PutBytesToTxBuffer(data.data(), static_cast<int>(data.size())), static_cast<int>(data.size()));
    EXPECT_TRUE(server.WaitUntil([&](const Server::Seen& seen) { return seen.data.size() >= data.size(); }));
    EXPECT_EQ(server.Snapshot().data, data);
    ASSERT_TRUE(server.Send(Server::Escaped(data)));
    EXPECT_EQ(ReceiveFrom(port, data.size()), data);
    EXPECT_EQ(port.Close(), CComPort::kNoError);
}

}  // namespace
}  // namespace quillon::test
