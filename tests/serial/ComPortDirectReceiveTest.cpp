// Direct receive: the owner reads the device while the receive thread stands
// aside, and hands it back without a byte lost, doubled or reordered.

#include <poll.h>

#include "platform/Deadline.h"
#include "tests/serial/ComPortFixture.h"

namespace quillon::test {
namespace {

class ComPortDirectReceiveTest : public ComPortFixture {
protected:
    void SetUp() override { ASSERT_EQ(m_port->Open(m_pty.SlavePath(), 115200), 0); }

    // The run's pattern: take what the buffer holds, wait when it is empty.
    std::vector<uint8_t> ReceiveDirectly(size_t count, int64_t deadlineMs = 5000)
    {
        std::vector<uint8_t> bytes;
        const CDeadline deadline = CDeadline::In(deadlineMs);
        while (bytes.size() < count && !deadline.HasPassed()) {
            while (!m_port->IsRxBufferEmpty(1000))
                bytes.push_back(static_cast<uint8_t>(m_port->GetByteFromRxBuffer(1000)));
            if (bytes.size() < count && m_port->WaitForRxData(m_cancel, deadline) != WaitResult::Object0)
                break;
        }
        return bytes;
    }

    CEvent m_cancel{CEvent::Reset::Auto};
};

TEST_F(ComPortDirectReceiveTest, OwnerReceivesInOrderAndTracesAsTheReceiveThreadWould)
{
    ASSERT_TRUE(m_port->BeginDirectReceive());
    const std::vector<uint8_t> sent = CountingBytes(700, 9);
    m_pty.Write(sent);
    EXPECT_EQ(ReceiveDirectly(700), sent);
    m_port->EndDirectReceive();
    EXPECT_EQ(m_port->Close(), 0);

    const std::string trace = TraceText();
    EXPECT_NE(trace.find(" < RX:  9  a  b"), std::string::npos);
    EXPECT_NE(trace.find("ComPortRxThread ending.\n"), std::string::npos);
    EXPECT_EQ(trace.find("did not end in time"), std::string::npos);
}

// While the owner receives, nobody else takes the device's bytes; handed
// back, the receive thread takes what came in between and raises the signal.
TEST_F(ComPortDirectReceiveTest, BytesThatArriveBetweenWaitsWaitForTheOwnerThenTheThread)
{
    ASSERT_TRUE(m_port->BeginDirectReceive());
    m_pty.Write({1, 2, 3});
    // Once the terminal has passed the bytes on, a thread still on the device
    // would move them into the buffer within the window.
    pollfd slave{m_pty.Slave(), POLLIN, 0};
    ASSERT_EQ(::poll(&slave, 1, 5000), 1);
    ::usleep(100 * 1000);
    EXPECT_TRUE(m_port->IsRxBufferEmpty(1000));

    m_port->EndDirectReceive();
    EXPECT_EQ(Receive(3), (std::vector<uint8_t>{1, 2, 3}));

    // Bytes taken in directly but left in the buffer are announced at the hand-back.
    ASSERT_TRUE(m_port->BeginDirectReceive());
    m_pty.Write({4, 5});
    ASSERT_EQ(m_port->WaitForRxData(m_cancel, CDeadline::In(5000)), WaitResult::Object0);
    m_port->EndDirectReceive();
    EXPECT_EQ(Receive(2), (std::vector<uint8_t>{4, 5}));
}

TEST_F(ComPortDirectReceiveTest, WaitEndsOnCancelTakingItOrAtItsDeadline)
{
    ASSERT_TRUE(m_port->BeginDirectReceive());
    EXPECT_EQ(m_port->WaitForRxData(m_cancel, CDeadline::In(20)), WaitResult::Timeout);
    m_cancel.Set();
    EXPECT_EQ(m_port->WaitForRxData(m_cancel, CDeadline::Never()), WaitResult::Object1);
    EXPECT_FALSE(m_cancel.IsSet());
    // Bytes that are there win over cancel (once the pty has passed them on).
    m_pty.Write({7});
    pollfd slave{m_pty.Slave(), POLLIN, 0};
    ASSERT_EQ(::poll(&slave, 1, 5000), 1);
    m_cancel.Set();
    EXPECT_EQ(ReceiveDirectly(1), (std::vector<uint8_t>{7}));
}

// The hand-over back and forth at full speed, with bytes in flight all along:
// each one arrives exactly once and in order, whoever reads the device.
TEST_F(ComPortDirectReceiveTest, HandOverBackAndForthLosesAndDoublesNothing)
{
    std::vector<uint8_t> received;
    for (int round = 0; round < 200; ++round) {
        ASSERT_TRUE(m_port->BeginDirectReceive()) << round;
        m_pty.Write({static_cast<uint8_t>(round), static_cast<uint8_t>(round + 100)});
        const std::vector<uint8_t> direct = ReceiveDirectly(1);
        received.insert(received.end(), direct.begin(), direct.end());
        m_port->EndDirectReceive();
        const std::vector<uint8_t> rest = Receive(round * 2 + 2 - received.size());
        received.insert(received.end(), rest.begin(), rest.end());
        ASSERT_EQ(received.size(), static_cast<size_t>(round * 2 + 2)) << round;
    }
    for (int round = 0; round < 200; ++round) {
        EXPECT_EQ(received[static_cast<size_t>(round) * 2], static_cast<uint8_t>(round));
        EXPECT_EQ(received[static_cast<size_t>(round) * 2 + 1], static_cast<uint8_t>(round + 100));
    }
}

TEST_F(ComPortDirectReceiveTest, CloseEndsItAndTheNextOpenReceivesThroughTheThread)
{
    ASSERT_TRUE(m_port->BeginDirectReceive());
    EXPECT_EQ(m_port->Close(), 0);
    m_port->EndDirectReceive();  // after Close: nothing to hand back
    EXPECT_FALSE(m_port->BeginDirectReceive());

    ASSERT_EQ(m_port->Open(m_pty.SlavePath(), 115200), 0);
    m_pty.Write({42});
    EXPECT_EQ(Receive(1), (std::vector<uint8_t>{42}));
    EXPECT_EQ(TraceText().find("did not end in time"), std::string::npos);
}

}  // namespace
}  // namespace quillon::test
