// The console's update page: which of the run's log lines reach the operator
// is decided by the kind the run gave them, not by their text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/ConsoleUpdatePage.h"
#include "programmer/ProgrammerMessages.h"
#include "tests/programmer/RecordingConsoleOutput.h"

namespace quillon {
namespace {

struct LogCase {
    LogLineKind kind;
    std::string text;
    bool bShownWithoutVerbosity;
};

const LogCase kCases[] = {
    {LogLineKind::Detail, "* Error: a detail that reads like an error", false},
    {LogLineKind::Detail, "Connected to control", false},
    {LogLineKind::Operator, "Please turn on the KT control.", true},
    {LogLineKind::Warning, "* Warning: unable to open log file (x)\n", true},
    {LogLineKind::Error, "timeout waiting for attention response from control", true},
};

const std::string kTimePrefix = "     1.250: ";

// The lines the page prints for the cases' lines at a verbosity.
std::vector<std::string> PrintedLines(int verbosity)
{
    ProgramOptions options;
    AppDiagnostics diagnostics;
    diagnostics.m_nVerbosity = verbosity;
    test::RecordingConsoleOutput output;
    CConsoleUpdatePage page(options, diagnostics, output);
    for (const LogCase& c : kCases) {
        PostedMessage message;
        message.m_nMessage = WM_PROG_LOG;
        message.m_strText = kTimePrefix + c.text;
        message.m_kind = c.kind;
        page.Handle(message);
    }
    return output.m_lines;
}

std::string WithoutNewline(const std::string& line)
{
    return line.back() == '\n' ? line.substr(0, line.size() - 1) : line;
}

TEST(ConsoleLineKind, WithoutVerbosityTheOperatorSeesPromptsWarningsAndErrors)
{
    std::vector<std::string> expected;
    for (const LogCase& c : kCases) {
        if (c.bShownWithoutVerbosity)
            expected.push_back(WithoutNewline(c.text));
    }
    EXPECT_EQ(PrintedLines(0), expected);
}

TEST(ConsoleLineKind, WithVerbosityEveryLineShowsWithItsTime)
{
    std::vector<std::string> expected;
    for (const LogCase& c : kCases)
        expected.push_back(WithoutNewline(kTimePrefix + c.text));
    EXPECT_EQ(PrintedLines(1), expected);
}

}  // namespace
}  // namespace quillon
