// The read rule of the serial device (the Win32 time-outs) on each kind of
// device: a pseudo-terminal through the local backend, and a device server
// the test plays through the network backend. The rule is written once above
// the backends, so each case must hold on both.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "device/SerialDevice.h"
#include "platform/SystemError.h"
#include "ports/PortDevice.h"
#include "tests/support/PtyPair.h"
#include "tests/support/ScriptedDeviceServer.h"

namespace quillon {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// The far end of the line: what the device sends, and the device going away.
class FarEnd {
public:
    virtual ~FarEnd() = default;
    virtual std::string PortName() const = 0;
    virtual void Send(const Bytes& bytes) = 0;
    virtual void HangUp() = 0;
};

class PtyEnd : public FarEnd {
public:
    std::string PortName() const override { return m_pty.SlavePath(); }
    void Send(const Bytes& bytes) override { m_pty.Write(bytes); }
    void HangUp() override { m_pty.CloseMaster(); }

private:
    test::PtyPair m_pty;
};

class ServerEnd : public FarEnd {
public:
    std::string PortName() const override { return m_url; }
    void Send(const Bytes& bytes) override { ASSERT_TRUE(m_server->Send(test::CScriptedDeviceServer::Escaped(bytes))); }
    void HangUp() override { m_server.reset(); }

private:
    std::unique_ptr<test::CScriptedDeviceServer> m_server = std::make_unique<test::CScriptedDeviceServer>();
    std::string m_url = m_server->Url();
};

enum class Kind { Local, Network };

std::string KindName(const ::testing::TestParamInfo<Kind>& info)
{
    return info.param == Kind::Local ? "Local" : "Network";
}

// Well past any frame's end on either kind (a device server's shortest
// silence is about 110 ms at 115200), so the reads' outcomes do not hang on
// the machine's speed.
constexpr auto kLater = std::chrono::milliseconds(1500);

class SerialDeviceReadTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        if (GetParam() == Kind::Local)
            m_end = std::make_unique<PtyEnd>();
        else
            m_end = std::make_unique<ServerEnd>();
        ASSERT_TRUE(m_device.Open(OpenPortDevice(m_end->PortName()))) << m_device.LastError();
        SerialLineSettings line;
        line.baudRate = 115200;
        ASSERT_TRUE(m_device.SetLine(line)) << m_device.LastError();
    }
    void TearDown() override
    {
        if (m_later.joinable())
            m_later.join();
    }

    // The far end sends `bytes` a while from now, in the middle of a read.
    void SendLater(const Bytes& bytes)
    {
        m_later = std::thread([this, bytes] {
            std::this_thread::sleep_for(kLater);
            m_end->Send(bytes);
        });
    }

    // Waits until the device holds input, as a caller that knows bytes are coming.
    void AwaitInput()
    {
        ASSERT_EQ(m_device.WaitForInput(CDeadline::In(5000)), InputWait::Input);
    }

    Bytes Read(size_t length, bool continuesFrame = false)
    {
        Bytes buffer(length);
        size_t received = 0;
        EXPECT_TRUE(m_device.Read(buffer.data(), length, received, continuesFrame)) << m_device.LastError();
        buffer.resize(received);
        return buffer;
    }

    static CommTimeouts Frame(uint32_t intervalMs, uint32_t totalMs)
    {
        CommTimeouts t;
        t.readInterval = intervalMs;
        t.readTotalConstant = totalMs;
        return t;
    }

    std::unique_ptr<FarEnd> m_end;
    CSerialDevice m_device;
    std::thread m_later;
};

TEST_P(SerialDeviceReadTest, ImmediateReadsTakeWhatIsHeldAndNeverWait)
{
    m_device.SetTimeouts(CommTimeouts::ImmediateReads());
    EXPECT_EQ(Read(8), Bytes{});
    m_end->Send(Text("abc"));
    AwaitInput();
    Bytes got = Read(2);
    EXPECT_EQ(got, Text("ab"));
    got = Read(8);
    EXPECT_EQ(got, Text("c"));
}

TEST_P(SerialDeviceReadTest, TheIntervalEndsAFrameAtItsFirstSilence)
{
    m_device.SetTimeouts(Frame(20, 20000));
    m_end->Send(Text("abc"));
    SendLater(Text("def"));
    EXPECT_EQ(Read(16), Text("abc"));
}

TEST_P(SerialDeviceReadTest, AFrameReadInTwoCallsEndsAtTheSilenceAfterTheFirst)
{
    m_device.SetTimeouts(Frame(20, 20000));
    m_end->Send(Text("abc"));
    EXPECT_EQ(Read(3), Text("abc"));
    SendLater(Text("def"));
    EXPECT_EQ(Read(16, true), Bytes{}) << "the frame ended after abc";
    EXPECT_EQ(Read(16), Text("def")) << "a new frame waits for its first byte";
}

TEST_P(SerialDeviceReadTest, TheTotalTimeEndsAReadWithWhatCame)
{
    m_device.SetTimeouts(Frame(0, 300));
    m_end->Send(Text("ab"));
    EXPECT_EQ(Read(16), Text("ab"));
    EXPECT_EQ(Read(16), Bytes{});
}

TEST_P(SerialDeviceReadTest, AHangUpFailsTheRead)
{
    if (GetParam() == Kind::Local)
        GTEST_SKIP() << "a pseudo-terminal whose other end goes reads as silence (the run ends on its time-out)";
    m_device.SetTimeouts(Frame(0, 20000));
    m_end->HangUp();
    Bytes buffer(8);
    size_t received = 0;
    EXPECT_FALSE(m_device.Read(buffer.data(), buffer.size(), received));
    EXPECT_EQ(received, 0u);
    EXPECT_NE(m_device.LastError(), 0);
}

// The wait says what happened, on a pseudo-terminal as well (whose reads
// after a hang-up only deliver nothing, as a silent line's would).
TEST_P(SerialDeviceReadTest, TheWaitTellsAHangUp)
{
    m_device.SetTimeouts(CommTimeouts::ImmediateReads());
    m_end->HangUp();
    EXPECT_EQ(m_device.WaitForInput(CDeadline::In(5000)), InputWait::HungUp);
    EXPECT_EQ(m_device.WaitForInput(CDeadline::In(5000)), InputWait::HungUp) << "and it stays so";
}

TEST_P(SerialDeviceReadTest, AClosedDeviceFailsAsTheSystemWould)
{
    ASSERT_TRUE(m_device.Close());
    uint8_t byte = 0;
    size_t count = 0;
    EXPECT_FALSE(m_device.Read(&byte, 1, count));
    EXPECT_EQ(m_device.LastError(), BadHandleError());
    EXPECT_FALSE(m_device.Write(&byte, 1, count));
    EXPECT_EQ(m_device.WaitForInput(CDeadline::In(0)), InputWait::Failed);
    EXPECT_TRUE(m_device.RestoreSettings()) << "nothing kept, nothing to put back";
}

INSTANTIATE_TEST_SUITE_P(Backends, SerialDeviceReadTest, ::testing::Values(Kind::Local, Kind::Network), KindName);

TEST(SerialDeviceOpenTest, AFailedOpeningLeavesTheDeviceClosedWithItsError)
{
    CSerialDevice device;
    EXPECT_FALSE(device.Open(OpenPortDevice("COM0")));
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(device.LastError(), NotFoundError());
    EXPECT_FALSE(device.Open(OpenPortDevice("/dev/quillon-no-such-port")));
    EXPECT_NE(device.LastError(), 0);
}

}  // namespace
}  // namespace quillon
