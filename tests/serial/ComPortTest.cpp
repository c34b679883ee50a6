// CComPort over a real pseudo-terminal: the test holds the master side.

#include <termios.h>

#include "device/posix/LineSpeed.h"
#include "tests/serial/ComPortFixture.h"
#include "tests/support/Deadline.h"

namespace quillon::test {
namespace {

using ComPortTest = ComPortFixture;

TEST_F(ComPortTest, BytesTravelBothWaysInOrderAcrossChunks)
{
    ASSERT_EQ(m_port->Open(m_pty.SlavePath(), 115200), 0);
    const std::vector<uint8_t> sent = CountingBytes(200, 7);
    ASSERT_EQ(m_port->PutBytesToTxBuffer(sent.data(), 200), 200);
    EXPECT_EQ(m_pty.Read(200), sent);
    EXPECT_TRUE(m_port->WaitForTxDone(2000));

    const std::vector<uint8_t> received = CountingBytes(700, 3);
    m_pty.Write(received);
    EXPECT_EQ(Receive(700), received);
    EXPECT_EQ(m_port->Close(), 0);
    EXPECT_FALSE(m_port->IsOpen());
}

TEST_F(ComPortTest, LineSettingsFollowTheBaudRateTableAndAreRestored)
{
    termios before{};
    ASSERT_EQ(::tcgetattr(m_pty.Slave(), &before), 0);
    const struct {
        int requested;
        uint32_t expected;
    } cases[] = {{110, 110},       {300, 300},       {600, 600},       {1200, 1200},   {2400, 2400},
                 {4800, 4800},     {9600, 9600},     {14400, 14400},   {19200, 19200}, {38400, 38400},
                 {56000, 56000},   {57600, 57600},   {115200, 115200}, {256000, 256000},
                 {128000, 9600},   {12345, 9600},    {0, 9600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        ASSERT_EQ(m_port->Open(m_pty.SlavePath(), c.requested), 0);
        uint32_t speed = 0;
        ASSERT_TRUE(GetLineSpeed(m_pty.Slave(), speed));
        EXPECT_EQ(speed, c.expected);
        termios line{};
        ASSERT_EQ(::tcgetattr(m_pty.Slave(), &line), 0);
        EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_TRUE(line.c_cflag & CSTOPB);
        EXPECT_FALSE(line.c_cflag & (PARENB | CRTSCTS));
        EXPECT_TRUE(line.c_cflag & CLOCAL);
        EXPECT_FALSE(line.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP | INPCK));
        EXPECT_FALSE(line.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
        EXPECT_FALSE(line.c_oflag & OPOST);
        EXPECT_EQ(line.c_cc[VMIN], 0);
        EXPECT_EQ(m_port->Close(), 0);
    }
    termios after{};
    ASSERT_EQ(::tcgetattr(m_pty.Slave(), &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(::cfgetospeed(&after), ::cfgetospeed(&before));
}

TEST_F(ComPortTest, OpenOfAMissingDeviceFailsWithItsReason)
{
    for (const std::string name : {"/dev/quillon-no-such-port", "COM200"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(m_port->Open(name, 9600), CComPort::kCannotOpen);
        EXPECT_FALSE(m_port->IsOpen());
        EXPECT_EQ(m_port->GetLastSystemError(), "No such file or directory");
        EXPECT_NE(TraceText().find("CComPort::Open failed for " + name + "\n"), std::string::npos);
    }
    EXPECT_STREQ(CComPort::GetErrorText(CComPort::kCannotOpen), "Cannot open port");
}

TEST_F(ComPortTest, PortIsExclusiveAndOpenOnAnOpenPortReopens)
{
    ASSERT_EQ(m_port->Open(m_pty.SlavePath(), 9600), 0);
    CComPort other(nullptr);
    EXPECT_EQ(other.Open(m_pty.SlavePath(), 9600), CComPort::kCannotOpen);
    EXPECT_NE(other.GetLastSystemError().find("in use"), std::string::npos);

    // The second Open must close first, or its own lock would refuse it.
    ASSERT_EQ(m_port->Open(m_pty.SlavePath(), 115200), 0);
    uint32_t speed = 0;
    ASSERT_TRUE(GetLineSpeed(m_pty.Slave(), speed));
    EXPECT_EQ(speed, 115200u);
    m_pty.Write({0x42});
    EXPECT_EQ(Receive(1), std::vector<uint8_t>{0x42});
    EXPECT_EQ(m_port->Close(), 0);
    EXPECT_EQ(other.Open(m_pty.SlavePath(), 9600), 0);
}

TEST_F(ComPortTest, CloseOfAClosedPortDoesNothing)
{
    EXPECT_EQ(m_port->Close(), 0);
    EXPECT_EQ(TraceText(), "");
}

TEST_F(ComPortTest, TransmitQueueIsCappedAt1024Bytes)
{
    // A closed port works on its queue alone.
    const std::vector<uint8_t> bytes = CountingBytes(1024);
    EXPECT_EQ(m_port->PutBytesToTxBuffer(bytes.data(), 1000), 1000);
    EXPECT_EQ(m_port->PutBytesToTxBuffer(bytes.data(), 100), 24);
    EXPECT_EQ(m_port->PutBytesToTxBuffer(bytes.data(), 100), 0);
    EXPECT_FALSE(m_port->PutByteToTxBuffer(0x55));
    EXPECT_EQ(m_port->PutBytesToTxBuffer(bytes.data(), -1), -1);
    EXPECT_EQ(m_port->PutBytesToTxBuffer(nullptr, 1), -1);
    EXPECT_FALSE(m_port->WaitForTxDone(0));

    // Bytes queued while closed are discarded by Open.
    ASSERT_EQ(m_port->Open(m_pty.SlavePath(), 9600), 0);
    EXPECT_TRUE(m_port->PutByteToTxBuffer(0x55));
    EXPECT_EQ(m_pty.Read(2, 300), std::vector<uint8_t>{0x55});
}

// Only PutBytesToTxBuffer lowers the transmit-done signal, also when it queues
// nothing; it raises the transmit-data signal all the same, so the transmit
// thread finds the queue empty and raises transmit-done again.
TEST_F(ComPortTest, TransmitDoneIsLoweredOnlyByPutBytes)
{
    ASSERT_EQ(m_port->Open(m_pty.SlavePath(), 9600), 0);
    const uint8_t byte = 0x5A;
    ASSERT_EQ(m_port->PutBytesToTxBuffer(&byte, 0), 0);
    EXPECT_TRUE(m_port->WaitForTxDone(5000)) << "no data signal: done stays lowered";
    ASSERT_EQ(m_port->Close(), 0);

    // Closed: no transmit thread, the signals show what the queue calls did.
    for (size_t i = 0; i < CComPort::kTxQueueLimit; ++i)
        ASSERT_TRUE(m_port->PutByteToTxBuffer(byte));
    EXPECT_TRUE(m_port->WaitForTxDone(0)) << "PutByteToTxBuffer leaves done alone";
    EXPECT_EQ(m_port->PutBytesToTxBuffer(&byte, 1), 0);
    EXPECT_FALSE(m_port->WaitForTxDone(0)) << "lowered although nothing was queued";
}

TEST(ComPortErrorText, EveryCodeHasItsText)
{
    const struct {
        int code;
        const char* text;
    } cases[] = {{0, "No error"},
                 {-1, "Could not close port"},
                 {-2, "Cannot open port"},
                 {-3, "Could not create sync object"},
                 {-4, "Cannot configure COM port as requested"},
                 {-5, "Error accessing com port"},
                 {-6, "Cannot create thread"},
                 {-7, "Unknown error"},
                 {1, "Unknown error"}};
    for (const auto& c : cases)
        EXPECT_STREQ(CComPort::GetErrorText(c.code), c.text) << c.code;
}

TEST_F(ComPortTest, ReceiveBufferTakesChunksUpTo2048Bytes)
{
    EXPECT_TRUE(CComPortTestAccess::PutBytesToRxBuffer(*m_port, CountingBytes(2047)));
    EXPECT_TRUE(CComPortTestAccess::PutBytesToRxBuffer(*m_port, CountingBytes(64)));
    EXPECT_FALSE(CComPortTestAccess::PutBytesToRxBuffer(*m_port, CountingBytes(64)));
    EXPECT_TRUE(CComPortTestAccess::PutBytesToRxBuffer(*m_port, {}));
    size_t count = 0;
    while (m_port->GetByteFromRxBuffer(1000) >= 0)
        ++count;
    EXPECT_EQ(count, 2111u);
}

TEST_F(ComPortTest, FullReceiveBufferDropsTheChunkButRaisesTheSignal)
{
    ASSERT_EQ(m_port->Open(m_pty.SlavePath(), 9600), 0);
    ASSERT_TRUE(CComPortTestAccess::PutBytesToRxBuffer(*m_port, CountingBytes(2048)));
    m_pty.Write({0xAA});
    EXPECT_EQ(m_port->m_rxDataEvent.Wait(5000), WaitResult::Object0);
    ASSERT_EQ(m_port->Close(), 0);  // the receive thread is done with the chunk
    EXPECT_NE(TraceText().find(" < RX: aa\n"), std::string::npos);
    size_t count = 0;
    while (m_port->GetByteFromRxBuffer(1000) >= 0)
        ++count;
    EXPECT_EQ(count, 0u) << "Close empties the buffer";
}

TEST_F(ComPortTest, RxBufferLockHeldElsewhereCountsAsEmpty)
{
    ASSERT_TRUE(CComPortTestAccess::PutBytesToRxBuffer(*m_port, {1}));
    CEvent locked(CEvent::Reset::Manual);
    CEvent release(CEvent::Reset::Manual);
    CThread holder;
    // Holding the buffer lock from another thread: the receive thread's role.
    ASSERT_TRUE(holder.Start([&] {
        CComPortTestAccess::WithRxLock(*m_port, [&] {
            locked.Set();
            release.Wait(CEvent::kInfinite);
        });
        return 0u;
    }));
    ASSERT_EQ(locked.Wait(5000), WaitResult::Object0);
    EXPECT_TRUE(m_port->IsRxBufferEmpty(20));
    EXPECT_EQ(m_port->GetByteFromRxBuffer(20), -1);
    release.Set();
    EXPECT_TRUE(holder.Join(5000));
    EXPECT_FALSE(m_port->IsRxBufferEmpty(1000));
    EXPECT_NE(TraceText().find("* GetByteFromRxBuffer - unable to claim mutex\n"), std::string::npos);
}

// The other end goes away (a USB adapter pulled): the slave stays readable
// (hung up) and every read fails. The receive thread must pause between
// attempts instead of spinning (counted by its attempts, not timed), and
// Close must still end both threads in time.
TEST_F(ComPortTest, PortThatGoesAwayDoesNotSpinAndClosesInTime)
{
    ASSERT_EQ(m_port->Open(m_pty.SlavePath(), 9600), 0);
    EXPECT_FALSE(m_port->HasHungUp());
    m_pty.CloseMaster();
    // The window opens at the thread's first failed read, so a thread kept
    // off the processor by a busy machine cannot leave it empty.
    const Deadline noticed(5000);
    while (TraceText().find("retrying with a delay") == std::string::npos && noticed.RemainingMs() > 0)
        ::usleep(10 * 1000);
    EXPECT_TRUE(m_port->HasHungUp());
    ::usleep(500 * 1000);
    m_port->Close();
    EXPECT_FALSE(m_port->IsOpen());

    const std::string trace = TraceText();
    size_t passes = 0;
    for (size_t at = trace.find(" < RX:"); at != std::string::npos; at = trace.find(" < RX:", at + 1))
        ++passes;
    // About ten passes at the longest delay, a few more while it grows; a
    // spinning thread makes many thousands.
    EXPECT_LT(passes, 40u);
    EXPECT_NE(trace.find("retrying with a delay"), std::string::npos);
    EXPECT_NE(trace.find("ComPortRxThread ending.\n"), std::string::npos);
    EXPECT_EQ(trace.find("did not end in time"), std::string::npos);
}

}  // namespace
}  // namespace quillon::test
