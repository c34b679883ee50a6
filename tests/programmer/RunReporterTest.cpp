/*
 * Drives a CRunReporter against a message recorder and checks what arrives at the receiving end. A
 * case builds the recorder before the reporter that posts to it, posts through the reporter, then
 * reads the stored messages back with All(). Between them the cases pin down the text format of
 * log lines, the kind and number pair a message carries, and the silence after Detach().
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "programmer/ProgrammerMessages.h"
#include "programmer/RunReporter.h"
#include "tests/programmer/MessageRecorder.h"

namespace quillon::test {
namespace {

TEST(RunReporter, LogLinesCarryTheTimePrefixAndAreCutAt1023Characters)
{
    // The limit applies to the body alone, not to prefix plus body: a 1024-character message keeps
    // 1023 and is posted as 12 + 1023 = 1035 characters. The empty message still arrives, as a
    // bare prefix.
    struct Case {
        size_t messageLength;
        size_t expectedBody;
    } cases[] = {{0, 0}, {40, 40}, {1023, 1023}, {1024, 1023}, {2000, 1023}};

    for (const Case& c : cases) {
        CMessageRecorder recorder;
        CRunReporter reporter(recorder);
        const std::string message(c.messageLength, 'x');
        reporter.PostLog("%s", message.c_str());

        const auto messages = recorder.All();
        ASSERT_EQ(messages.size(), 1u);
        const PostedMessage& posted = messages[0];
        EXPECT_EQ(posted.m_nMessage, WM_PROG_LOG);
        EXPECT_TRUE(std::regex_match(posted.m_strText.substr(0, 12), std::regex(" *[0-9]+\\.[0-9]{3}: ")))
            << posted.m_strText.substr(0, 12);
        EXPECT_EQ(posted.m_strText.size(), 12 + c.expectedBody) << c.messageLength;
        // For a log line lParam carries the text length with the prefix counted in, so 40
        // characters give 52.
        EXPECT_EQ(posted.m_lParam, static_cast<int64_t>(posted.m_strText.size()));
    }
}

TEST(RunReporter, LinesCarryTheirKindAndFixedFailuresTheirPair)
{
    CMessageRecorder recorder;
    CRunReporter reporter(recorder);
    reporter.PostLog("a detail");
    reporter.PostLog(LogLineKind::Error, "* Error: %s", "why");
    // A fixed failure stands for a wParam and lParam pair, here 2 and 5, and the call returns the
    // first of the two.
    EXPECT_EQ(reporter.PostFailed(kFailNoResponse), 2);

    const auto messages = recorder.All();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].m_kind, LogLineKind::Detail);
    EXPECT_EQ(messages[1].m_kind, LogLineKind::Error);
    EXPECT_EQ(messages[1].m_strText.substr(12), "* Error: why");
    EXPECT_EQ(messages[2].m_nMessage, WM_PROG_FAILED);
    EXPECT_EQ(messages[2].m_wParam, 2u);
    EXPECT_EQ(messages[2].m_lParam, 5);
}

TEST(RunReporter, NothingReachesADetachedReceiver)
{
    CMessageRecorder recorder;
    CRunReporter reporter(recorder);
    reporter.PostFailed(-2, 0);
    reporter.Detach();
    reporter.PostLog("late line");
    reporter.Post(WM_PROG_SUCCEEDED);

    const auto messages = recorder.All();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].m_nMessage, WM_PROG_FAILED);
    EXPECT_EQ(static_cast<int64_t>(messages[0].m_wParam), -2);  // sign-extended like a WPARAM
}

}  // namespace
}  // namespace quillon::test
