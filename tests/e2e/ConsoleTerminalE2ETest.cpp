// The console's progress as a terminal window shows it: the real quillon-cli
// on a pseudo-terminal of a given width, against the simulated device.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "tests/e2e/Scenario.h"
#include "tests/support/TerminalProcess.h"

namespace quillon::test {
namespace {

using ::testing::HasSubstr;

// What the program drew, split where a drawing starts over (a carriage
// return or a line end), with the escape codes that erase taken out.
std::vector<std::string> Drawings(const std::string& output)
{
    std::vector<std::string> drawings(1);
    for (size_t i = 0; i < output.size(); ++i) {
        const char c = output[i];
        if (c == '\033' && i + 1 < output.size() && output[i + 1] == '[') {
            for (i += 2; i < output.size() && !(output[i] >= 0x40 && output[i] <= 0x7E); ++i) {
            }
        } else if (c == '\r' || c == '\n') {
            if (!drawings.back().empty())
                drawings.emplace_back();
        } else {
            drawings.back() += c;
        }
    }
    return drawings;
}

// The drawings of the progress: the bar of one run, or a row per port.
std::vector<std::string> ProgressDrawings(const std::string& output)
{
    static const std::regex kProgress(R"(^(COM[0-9]+ +)?(\[[#-]+\] +)?[0-9]+%.*)");
    std::vector<std::string> progress;
    for (const std::string& drawing : Drawings(output)) {
        if (std::regex_match(drawing, kProgress))
            progress.push_back(drawing);
    }
    return progress;
}

class ConsoleTerminalE2E : public ::testing::Test {
protected:
    // Paced devices on COM5 and on: the transfer takes a few seconds, so the
    // bar is redrawn. portOption: -p5, or --ports= for devices devices.
    CTerminalProcess& StartOnTerminal(int columns, int records, const std::string& portOption, int devices = 1)
    {
        const std::string file = m_scenario.MakeFirmware(5, records);
        std::vector<std::string> env{"XDG_CONFIG_HOME=" + m_scenario.Dir() + "/config", "TERM=xterm"};
        for (int port = kComPort; port < kComPort + devices; ++port) {
            m_scenario.StartDeviceOn(port, {"--expect", file, "--pace"});
            env.push_back("QUILLON_COM" + std::to_string(port) + "=" + m_scenario.DevicePath(port));
        }
        m_terminal = std::make_unique<CTerminalProcess>(
            BuildCommand("quillon-cli", {"-f" + file, "--closeafter=20", portOption}), env, columns);
        return *m_terminal;
    }

    CScenario m_scenario;
    std::unique_ptr<CTerminalProcess> m_terminal;
};

TEST_F(ConsoleTerminalE2E, TheBarFitsNarrowAndWideTerminals)
{
    const struct {
        int columns;
        std::vector<std::string> figures;  // what the last drawing must still show
    } cases[] = {
        {40, {"100%", "0:00 left"}},
        {200, {"100%", "300/300 records", "rec/s", "0:00 left"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        CTerminalProcess& terminal = StartOnTerminal(c.columns, 300, "-p5");
        ASSERT_EQ(terminal.Wait(Millis(60000)), 0) << terminal.Output();
        const std::vector<std::string> progress = ProgressDrawings(terminal.Output());
        ASSERT_FALSE(progress.empty()) << terminal.Output();
        for (const std::string& drawing : progress)
            EXPECT_LT(drawing.size(), static_cast<size_t>(c.columns)) << drawing;
        EXPECT_EQ(progress.back().front(), '[') << progress.back();
        for (const std::string& figure : c.figures)
            EXPECT_THAT(progress.back(), HasSubstr(figure));
        EXPECT_THAT(terminal.Output(), HasSubstr("Your Arvena MPPT has now been upgraded."));
    }
}

TEST_F(ConsoleTerminalE2E, TheBarFollowsAResize)
{
    CTerminalProcess& terminal = StartOnTerminal(200, 400, "-p5");
    ASSERT_TRUE(terminal.WaitForOutput("rec/s", Millis(30000))) << terminal.Output();
    const size_t resizedAt = terminal.Output().size();
    terminal.Resize(40);
    ASSERT_EQ(terminal.Wait(Millis(60000)), 0) << terminal.Output();

    const std::vector<std::string> before = ProgressDrawings(terminal.Output().substr(0, resizedAt));
    ASSERT_FALSE(before.empty());
    EXPECT_GT(before.back().size(), 40u) << before.back();
    const std::vector<std::string> after = ProgressDrawings(terminal.Output().substr(resizedAt));
    ASSERT_FALSE(after.empty());
    // The first drawing after the resize may have been on its way already.
    for (size_t i = 1; i < after.size(); ++i)
        EXPECT_LT(after[i].size(), 40u) << after[i];
}

TEST_F(ConsoleTerminalE2E, PortRowsFitANarrowTerminal)
{
    CTerminalProcess& terminal = StartOnTerminal(40, 300, "--ports=5,6", 2);
    ASSERT_EQ(terminal.Wait(Millis(60000)), 0) << terminal.Output();
    const std::vector<std::string> rows = ProgressDrawings(terminal.Output());
    ASSERT_FALSE(rows.empty()) << terminal.Output();
    for (const std::string& row : rows)
        EXPECT_LT(row.size(), 40u) << row;
    EXPECT_THAT(rows.back(), HasSubstr("100%"));
}

}  // namespace
}  // namespace quillon::test
