// The loader's serial port on a port of a device server: Debian's ser2net on
// 127.0.0.1 in front of a pseudo-terminal that the test plays, in the clear
// and inside TLS. Run under ThreadSanitizer too (the port's two threads share
// the connection).

#include <gtest/gtest.h>
#include <termios.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Deadline.h"
#include "platform/Event.h"
#include "serial/ComPort.h"
#include "tests/serial/SerialTestData.h"
#include "tests/support/PtyPair.h"
#include "tests/support/Ser2net.h"
#include "tests/support/TestCertificates.h"

namespace quillon::test {
namespace {

// The parameter: inside TLS (rfc2217+tls://), else in the clear.
class NetworkComPortTest : public ::testing::TestWithParam<bool> {
protected:
    NetworkComPortTest()
    {
        CSer2net::Port port{m_line.SlavePath(), true, "115200n81"};
        if (GetParam()) {
            m_certs.emplace();
            port = CSer2net::TlsPort(*m_certs, m_line.SlavePath(), true);
            port.strLine = "115200n81";
        }
        m_server = std::make_unique<CSer2net>(std::vector<CSer2net::Port>{port});
    }
    std::string Url() const
    {
        return m_server->Url(0) + (m_certs ? "?ca=" + m_certs->Path("ca.pem") : std::string());
    }

    PtyPair m_line;
    std::optional<CTestCertificates> m_certs;
    std::unique_ptr<CSer2net> m_server;
    CComPort m_port{nullptr};
};

INSTANTIATE_TEST_SUITE_P(Connections, NetworkComPortTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "InsideTls" : "Clear");
                         });

TEST_P(NetworkComPortTest, EveryByteBothWaysAndTheLineAsAsked)
{
    ASSERT_EQ(m_port.Open(Url(), 57600), CComPort::kNoError) << m_port.GetLastSystemError();
    termios line{};
    ASSERT_EQ(::tcgetattr(m_line.Slave(), &line), 0);
    EXPECT_EQ(::cfgetospeed(&line), B57600);
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_TRUE(line.c_cflag & CSTOPB);
    EXPECT_FALSE(line.c_cflag & PARENB);

    const std::vector<uint8_t> bytes = CountingBytes(256);
    ASSERT_EQ(m_port.PutBytesToTxBuffer(bytes.data(), static_cast<int>(bytes.size())), 256);
    EXPECT_TRUE(m_port.WaitForTxDone(5000));
    EXPECT_EQ(m_line.Read(bytes.size()), bytes);

    m_line.Write(bytes);
    EXPECT_EQ(ReceiveFrom(m_port, bytes.size()), bytes);
    // The same with the owner reading the connection itself.
    ASSERT_TRUE(m_port.BeginDirectReceive());
    m_line.Write(bytes);
    EXPECT_EQ(ReceiveFrom(m_port, bytes.size()), bytes);
    m_port.EndDirectReceive();
    EXPECT_EQ(m_port.Close(), CComPort::kNoError);
}

TEST_P(NetworkComPortTest, TheCancelSignalEndsTheWaitOnAQuietLine)
{
    ASSERT_EQ(m_port.Open(Url(), 9600), CComPort::kNoError) << m_port.GetLastSystemError();
    for (const bool direct : {false, true}) {
        SCOPED_TRACE(direct ? "direct" : "through the receive thread");
        if (direct) {
            ASSERT_TRUE(m_port.BeginDirectReceive());
        }
        CEvent cancel(CEvent::Reset::Auto, true);
        EXPECT_EQ(m_port.WaitForRxData(cancel, CDeadline::In(5000)), WaitResult::Object1);
        EXPECT_EQ(m_port.WaitForRxData(cancel, CDeadline::In(50)), WaitResult::Timeout);
    }
    m_port.EndDirectReceive();
}

// The server goes away with the port open: bytes stop, the port closes at
// once, and the next open reports the refused connection.
TEST_P(NetworkComPortTest, AServerThatGoesAwayIsAHangUp)
{
    ASSERT_EQ(m_port.Open(Url(), 9600), CComPort::kNoError) << m_port.GetLastSystemError();
    m_server->Stop();
    ASSERT_TRUE(m_port.BeginDirectReceive());
    CEvent cancel(CEvent::Reset::Manual);
    EXPECT_EQ(m_port.WaitForRxData(cancel, CDeadline::In(5000)), WaitResult::Object0) << "woken by the hang-up";
    EXPECT_TRUE(m_port.IsRxBufferEmpty(1000));
    m_port.EndDirectReceive();
    EXPECT_EQ(m_port.Close(), CComPort::kNoError);
    EXPECT_EQ(m_port.Open(Url(), 9600), CComPort::kCannotOpen);
    EXPECT_EQ(m_port.GetLastSystemError(), "Connection refused");
}

}  // namespace
}  // namespace quillon::test
