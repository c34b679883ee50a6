// The console after the device hung up mid-transfer: the warning line, then
// the progress telling how long the run has waited instead of a time left
// that no longer moves, drawn as on a terminal.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/ConsoleUpdatePage.h"
#include "cli/ProgressBar.h"
#include "cli/SingleRunOutput.h"
#include "cli/Terminal.h"
#include "programmer/PortProblem.h"
#include "programmer/ProgrammerMessages.h"
#include "tests/support/PtyPair.h"

namespace quillon {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// What a terminal shows last on the bar's line: the text after its last redraw.
std::string LastDrawn(const std::string& stream)
{
    const size_t at = stream.rfind("\r\033[K");
    return at == std::string::npos ? std::string() : stream.substr(at + 4);
}

TEST(ConsoleWait, AfterAHangUpTheProgressTellsHowLongTheRunHasWaited)
{
    // A real terminal that erases lines with escapes, as most do.
    ::setenv("TERM", "xterm", 1);
    test::PtyPair pty;
    std::FILE* terminal = ::fdopen(::dup(pty.Slave()), "w");
    ASSERT_NE(terminal, nullptr);
    std::string text;
    CTerminal screen(terminal);
    CProgressBar bar(screen, terminal);
    CSingleRunOutput output(terminal, bar);
    ProgramOptions options;
    options.m_records.resize(100);
    AppDiagnostics diagnostics;
    CConsoleUpdatePage page(options, diagnostics, output);
    const auto post = [&](uint32_t message, uint64_t wParam = 0, int64_t lParam = 0, std::string line = {},
                          LogLineKind kind = LogLineKind::Detail) {
        page.Handle(PostedMessage{message, wParam, lParam, std::move(line), kind});
        std::fflush(terminal);
        const std::vector<uint8_t> shown = pty.ReadPending();
        text.append(shown.begin(), shown.end());
    };
    post(WM_PROG_CONNECTED);
    post(WM_PROG_PROGRESS, 31, 100);
    EXPECT_THAT(LastDrawn(text), HasSubstr(" left"));

    post(WM_PROG_LOG, 0, 0, "     3.000: * Warning: " + std::string(kPortHungUpText), LogLineKind::Warning);
    post(WM_PROG_PORT_PROBLEM, 0, 0, kPortHungUpText);
    post(WM_PROG_WAITING, 0);
    post(WM_PROG_WAITING, 75400);
    // The bar makes room for the line, then comes back under it.
    EXPECT_THAT(std::string(text), HasSubstr("\r\033[K* Warning: " + std::string(kPortHungUpText) + "\n"));
    EXPECT_EQ(LastDrawn(text).substr(LastDrawn(text).find("31/100")),
              "31/100 records  waiting for the device for 1:15");

    // A device that answers again brings rate and time left back.
    post(WM_PROG_PROGRESS, 32, 100);
    EXPECT_THAT(LastDrawn(text), HasSubstr("32/100 records"));
    EXPECT_THAT(LastDrawn(text), Not(HasSubstr("waiting")));
    std::fclose(terminal);
}

}  // namespace
}  // namespace quillon
