// The port's trace: prefix, hex dumps, thread lines, cut of long messages.

#include <regex>
#include <sstream>

#include "tests/serial/ComPortFixture.h"

namespace quillon::test {
namespace {

using ComPortTraceTest = ComPortFixture;

// getline drops the newline and yields nothing after a final one, so "a\nb\n" gives two lines, not
// three.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
size_t CountOf(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST_F(ComPortTraceTest, EveryLineHasTheElapsedTimePrefixAndChunksAreDumped)
{
    ASSERT_EQ(m_port->Open(m_pty.SlavePath(), 57600), 0);
    const std::vector<uint8_t> sent = CountingBytes(200);
    ASSERT_EQ(m_port->PutBytesToTxBuffer(sent.data(), 200), 200);
    ASSERT_EQ(m_pty.Read(200).size(), 200u);
    ASSERT_TRUE(m_port->WaitForTxDone(2000));
    m_pty.Write({0x01, 0xFE});
    ASSERT_EQ(Receive(2), (std::vector<uint8_t>{0x01, 0xFE}));
    // Receive has drained the buffer, so this read returns -1 and leaves the "buffer is empty"
    // line looked for below.
    EXPECT_EQ(m_port->GetByteFromRxBuffer(1000), -1);
    // Close comes before the trace is read, so that the ending lines of both threads are already
    // in it.
    ASSERT_EQ(m_port->Close(), 0);

    // Seconds padded with spaces to six places, a point, six decimals and a space: 14 characters,
    // the width the cut test below relies on.
    const std::regex prefix(R"(^ {0,5}\d{1,6}\.\d{6} .*)");
    std::vector<size_t> txDumpLengths;
    for (const std::string& line : Lines(TraceText())) {
        EXPECT_TRUE(std::regex_match(line, prefix)) << line;
        // The 5 skips "> TX:" itself. Each byte takes three characters, so 64 bytes leave 192 and
        // the last 8 leave 24.
        const size_t tx = line.find("> TX:");
        if (tx != std::string::npos)
            txDumpLengths.push_back(line.size() - tx - 5);
    }
    EXPECT_EQ(txDumpLengths, (std::vector<size_t>{192, 192, 192, 24})) << "writes of 64, 64, 64, 8 bytes";
    const std::string trace = TraceText();
    // Bytes are hex padded with spaces to width three, without leading zeros.
    EXPECT_NE(trace.find("> TX:  0  1  2"), std::string::npos);
    EXPECT_NE(trace.find(" < RX:  1 fe\n"), std::string::npos);
    EXPECT_NE(trace.find(" * GetByteFromRxBuffer - buffer is empty\n"), std::string::npos);
    for (const char* line : {"ComPortRxThread starting.\n", "ComPortRxThread ending.\n",
                             "ComPortTxThread starting.\n", "ComPortTxThread ending.\n"})
        EXPECT_EQ(CountOf(trace, line), 1u) << line;
}

TEST_F(ComPortTraceTest, ElapsedTimeRestartsAtEveryOpen)
{
    ASSERT_EQ(m_port->Open(m_pty.SlavePath(), 9600), 0);
    ASSERT_EQ(m_port->Close(), 0);
    // The file keeps growing across opens, so its size here marks where the second run starts.
    const size_t firstRunEnd = TraceText().size();
    ASSERT_EQ(m_port->Open(m_pty.SlavePath(), 9600), 0);
    ASSERT_EQ(m_port->Close(), 0);
    const std::string secondRun = TraceText().substr(firstRunEnd);
    // rfind from position 0 tests for a prefix: the second run's first line must show less than
    // one second.
    EXPECT_EQ(secondRun.rfind("     0.", 0), 0u) << secondRun;
}

TEST_F(ComPortTraceTest, LongMessagesAreCutTo511Characters)
{
    const std::string message(600, 'x');
    EXPECT_EQ(CComPortTestAccess::Trace(*m_port, message), 511);
    const std::string trace = TraceText();
    // The limit covers the message alone: the 14-character prefix comes on top, and no newline is
    // added.
    EXPECT_EQ(trace.size(), 14u + 511u);
    EXPECT_EQ(trace.substr(14), std::string(511, 'x'));
    // A message is text, never a format.
    EXPECT_EQ(CComPortTestAccess::Trace(*m_port, "%s%n"), 4);
}

// A failed Open and a read from an empty buffer both trace when there is a file; with a null one
// they must still return their usual codes.
TEST(ComPortNoTrace, WithoutATraceFileNothingIsTraced)
{
    CComPort port(nullptr);
    EXPECT_EQ(CComPortTestAccess::Trace(port, "anything"), 0);
    EXPECT_EQ(port.Open("/dev/quillon-no-such-port", 9600), CComPort::kCannotOpen);
    EXPECT_EQ(port.GetByteFromRxBuffer(10), -1);
}

}  // namespace
}  // namespace quillon::test
