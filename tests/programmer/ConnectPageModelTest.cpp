// The Connect page's model: the message table, the visual states' texts and
// the verbose log file, seen through a recording view.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/ExitCodes.h"
#include "programmer/ConnectPageModel.h"
#include "programmer/PortProblem.h"
#include "programmer/ProgrammerMessages.h"

namespace quillon {
namespace {

// Feeds the Connect page's model the messages a programming run posts and compares the texts,
// positions and states it answers with or hands to its view. The model works on the fixture's own
// options and diagnostics, so a test can change product, port or verbosity between two calls and
// see the next answer follow, and can read the exit code back from the options. Begin starts a run
// and clears what the last one left; the connected, succeeded and failed messages then move the
// state on.
constexpr uint32_t kController = 1;   // "Arvena", 9600 baud
constexpr uint32_t kFastController = 11;  // "Vesk", 57600 baud
constexpr uint32_t kMeter = 2;        // "Arvena Meter"

// Keeps the model's calls in order, so a test can check what was shown as well as the final state.
struct RecordingView : IConnectPageView {
    void AddLogLine(const std::string& line, std::optional<LogLineKind> runKind) override
    {
        // Only a line from the run carries a kind. The prefix records that difference; which kind
        // it was is not kept.
        m_lines.push_back((runKind ? "run: " : "page: ") + line);
    }
    void SetProgress(uint32_t position, uint64_t, uint64_t) override { m_positions.push_back(position); }
    void SetState(ConnectPageState state) override { m_states.push_back(state); }
    void ShowPortProblem() override { ++m_nProblemShows; }

    std::vector<std::string> m_lines;
    std::vector<uint32_t> m_positions;
    std::vector<ConnectPageState> m_states;
    int m_nProblemShows = 0;
};

class ConnectPageModelTest : public ::testing::Test {
protected:
    // The records stay blank because only their number counts here: with the product and the baud
    // rate it decides the time estimate.
    void Load(uint32_t productId, size_t records, uint32_t baud = 9600)
    {
        m_options.m_nProductId = productId;
        m_options.m_records.assign(records, FirmwareRecord{});
        m_options.m_nBaudRate = baud;
    }
    // The message is handled before this returns, so expectations can follow directly. The line
    // kind keeps its default; a test that needs another builds the message itself.
    void Post(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0, std::string text = {})
    {
        m_model.Handle(PostedMessage{message, wParam, lParam, std::move(text)});
    }

    ProgramOptions m_options;
    AppDiagnostics m_diagnostics;
    RecordingView m_view;
    // Declared last because it is built from the three members above and must be destroyed before
    // them.
    CConnectPageModel m_model{m_options, m_diagnostics, m_view};
};

TEST_F(ConnectPageModelTest, ProgressIsPercentOfRecordsAndReopeningNudgesTheBar)
{
    m_model.Begin();
    // One of three records is 33.3 percent, and the position is rounded down.
    Post(WM_PROG_PROGRESS, 1, 3);
    EXPECT_EQ(m_model.ProgressPosition(), 33u);
    Post(WM_PROG_PROGRESS, 7, 0);  // no total: the bar keeps its place
    EXPECT_EQ(m_model.ProgressPosition(), 33u);

    struct Case { uint32_t from; uint32_t to; };
    // Reopening the port moves the bar on by 5 and keeps it below 100. From 95 up it starts over
    // with what is left above 95: 94 gives 99, 95 gives 0 + 5 = 5, and 97 gives 2 + 5 = 7.
    for (const Case& c : {Case{0, 5}, Case{94, 99}, Case{95, 5}, Case{97, 7}}) {
        // With a total of 100 the count is itself the position, which puts the bar at the start
        // value.
        Post(WM_PROG_PROGRESS, c.from, 100);
        Post(WM_PROG_PORT_REOPENED);
        EXPECT_EQ(m_model.ProgressPosition(), c.to) << "from " << c.from;
    }
    m_model.Begin();
    EXPECT_EQ(m_model.ProgressPosition(), 0u);
    // The view has to be told of the reset too, or the bar would stay where the last run left it.
    EXPECT_EQ(m_view.m_positions.back(), 0u);
}

TEST_F(ConnectPageModelTest, OutcomesAddTheirLinesSetTheExitCodeAndEndThePendingState)
{
    Load(kController, 10);
    m_model.Begin();
    Post(WM_PROG_LOG, 0, 0, "     1.000: Searching");
    Post(WM_PROG_SUCCEEDED);
    EXPECT_FALSE(m_model.OutcomePending());
    EXPECT_EQ(m_options.m_nExitCode, kExitSuccess);
    EXPECT_EQ(m_view.m_states.back(), ConnectPageState::Succeeded);
    // The run's line keeps its time prefix. The page's own lines have none, and an empty one sets
    // them apart from the log.
    EXPECT_EQ(m_view.m_lines, (std::vector<std::string>{"run:      1.000: Searching", "page: ",
                                                        "page: Arvena programming completed successfully",
                                                        "page: Your Arvena has now been upgraded."}));

    m_view.m_lines.clear();
    m_model.Begin();
    EXPECT_TRUE(m_model.OutcomePending());
    // Neither parameter of the failure shows up in the lines expected below.
    Post(WM_PROG_FAILED, 2, 5);
    EXPECT_EQ(m_options.m_nExitCode, kExitRunFailed);
    EXPECT_EQ(m_model.State(), ConnectPageState::Failed);
    EXPECT_EQ(m_view.m_lines, (std::vector<std::string>{
                                  "page: Unable to program the KT control.",
                                  "page: Please restart the program and try again.",
                                  "page: If the problem persists, contact Kestrana Technical Support."}));
}

// The run names the port's problem on a line, then posts it; the page shows
// that line under the status while it stands, and a failure then has it as
// its reason.
TEST_F(ConnectPageModelTest, TheReasonLineNamesThePortsProblemWhileItStands)
{
    const std::string missing = "COM5 (/dev/ttyUSB0): No such file or directory";
    const std::string busy = "COM5 (/dev/ttyUSB0): Device or resource busy (the port is in use by another program)";
    auto line = [this](LogLineKind kind, const std::string& text) {
        m_model.Handle(PostedMessage{WM_PROG_LOG, 0, 0, "     1.000: " + text, kind});
    };
    // The line has to come before the problem, because the reason is taken from the line as shown,
    // "* Error: " included and time removed, and not from the posted text.
    auto problem = [&](LogLineKind kind, const std::string& shown, const std::string& text) {
        line(kind, shown);
        Post(WM_PROG_PORT_PROBLEM, 0, 0, text);
    };
    Load(kController, 10);
    m_model.Begin();
    EXPECT_EQ(m_model.ReasonText(), "");
    problem(LogLineKind::Error, "* Error: " + missing, missing);
    EXPECT_EQ(m_model.ReasonText(), "* Error: " + missing);
    problem(LogLineKind::Error, "* Error: " + busy, busy);
    EXPECT_EQ(m_model.ReasonText(), "* Error: " + busy);
    EXPECT_EQ(m_view.m_nProblemShows, 2);
    // Two problems have been reported and the state is still Connecting: a port problem alone does
    // not end the run.
    EXPECT_EQ(m_view.m_states, std::vector<ConnectPageState>{ConnectPageState::Connecting});
    // The port opened after all: running out of time is then the reason.
    problem(LogLineKind::Operator, "COM5 (/dev/ttyUSB0) is open now", "");
    // A problem posted with an empty text takes the standing one away.
    EXPECT_EQ(m_model.ReasonText(), "");
    line(LogLineKind::Error, "timeout waiting for attention response from control");
    Post(WM_PROG_FAILED, 0, 1);
    // With no problem standing, a failed run's reason is its error line.
    EXPECT_EQ(m_model.ReasonText(), "timeout waiting for attention response from control");

    // A port that hangs up mid-transfer: the line, then how long the run has waited.
    m_model.Begin();
    Post(WM_PROG_CONNECTED);
    const std::string hungUp = "* Warning: " + std::string(kPortHungUpText);
    problem(LogLineKind::Warning, hungUp, kPortHungUpText);
    // There is no waiting time until the run reports one, which is different from a wait of zero.
    EXPECT_EQ(m_model.WaitingMs(), std::nullopt);
    Post(WM_PROG_WAITING, 72500);
    EXPECT_EQ(m_model.WaitingMs(), 72500u);
    // 72500 ms is 72 whole seconds, shown as 1:12; the half second is dropped.
    EXPECT_EQ(m_model.ReasonText(), hungUp + " (waiting for the device for 1:12)");
    line(LogLineKind::Error, "* Error: control did not respond to command (receive timeout)");
    Post(WM_PROG_FAILED, 2, 5);
    // The standing port problem wins over the later receive timeout, and the waiting time goes
    // once the run has failed.
    EXPECT_EQ(m_model.ReasonText(), hungUp);
    // With -v the log list shows all of it.
    m_diagnostics.m_nVerbosity = 1;
    // Verbosity is looked at when the text is asked for, so the same failed run now gives no
    // reason.
    EXPECT_EQ(m_model.ReasonText(), "");
    // A new run starts without the last one's problem.
    m_diagnostics.m_nVerbosity = 0;
    m_model.Begin();
    EXPECT_EQ(m_model.ReasonText(), "");
    EXPECT_EQ(m_model.WaitingMs(), std::nullopt);
}

TEST(WaitingForDevice, MinutesAndSeconds)
{
    EXPECT_EQ(WaitingForDeviceText(0), "waiting for the device for 0:00");
    // Part seconds are cut off, not rounded up to 1:00.
    EXPECT_EQ(WaitingForDeviceText(59999), "waiting for the device for 0:59");
    EXPECT_EQ(WaitingForDeviceText(754000), "waiting for the device for 12:34");
}

TEST_F(ConnectPageModelTest, StateTextsFollowProductAndPort)
{
    Load(kController, 2461);
    const std::string prompt = "Please turn on the %p now.";
    EXPECT_EQ(m_model.HeadingText(prompt), "Please turn on the Arvena now.");
    // Without a given port and before the connection, the title and the status text come back as
    // passed in.
    EXPECT_EQ(m_model.SheetTitle("Step 3 - Connect To KT control"), "Step 3 - Connect To KT control");
    EXPECT_EQ(m_model.StatusText("Attempting"), "Attempting");

    m_options.m_bComPortGiven = true;
    m_options.m_nComPort = 3;
    EXPECT_EQ(m_model.HeadingText(prompt), "Please turn on the Arvena now. (COM3)");
    Post(WM_PROG_CONNECTED);
    // From the connection on, the prompt passed in is ignored and the model's own heading is used.
    // The port moves to the sheet title until the run succeeds, when both name it.
    EXPECT_EQ(m_model.HeadingText(prompt), "Updating Arvena");
    EXPECT_EQ(m_model.SheetTitle(""), "Step 4 - Updating Arvena (COM3)");
    EXPECT_EQ(m_model.StatusText(""), "This will take approximately 2 minutes.");
    Post(WM_PROG_SUCCEEDED);
    EXPECT_EQ(m_model.HeadingText(prompt), "Arvena (COM3) updated successfully");
    EXPECT_EQ(m_model.SheetTitle(""), "Step 5 - Arvena Updated Successfully (COM3)");
    EXPECT_EQ(m_model.StatusText(""),
              "Important: Remember to turn product off and then back on to resume normal operation.");

    // Only the flag is cleared. The number is still 3, yet "(COM3)" is gone from the texts below.
    m_options.m_bComPortGiven = false;
    m_model.Begin();
    Post(WM_PROG_FAILED);
    EXPECT_EQ(m_model.HeadingText(prompt), "Arvena update failed!");
    EXPECT_EQ(m_model.SheetTitle(""), "Step 5 - Arvena Update Failed");
    EXPECT_EQ(m_model.StatusText(""), "Please turn off product, check cable connections, and try again.");
}

TEST_F(ConnectPageModelTest, MeterPromptAndEstimates)
{
    struct Case { uint32_t product; size_t records; uint32_t baud; const char* estimate; };
    // 1560 and 1561 meter records lie on either side of a step from 2 to 3 minutes. The word is
    // "minute" for 0 and 1 and "minutes" from 2 on.
    const Case cases[] = {
        {kMeter, 1560, 9600, "This will take approximately 2 minutes."},
        {kMeter, 1561, 9600, "This will take approximately 3 minutes."},
        {kController, 2000, 9600, "This will take approximately 1 minute."},
        {kFastController, 5700, 57600, "This will take approximately 1 minute."},
        {kController, 0, 9600, "This will take approximately 0 minute."},
    };
    for (const Case& c : cases) {
        Load(c.product, c.records, c.baud);
        // Takes the state back to the start, so that each row goes through its own connection.
        m_model.Begin();
        Post(WM_PROG_CONNECTED);
        EXPECT_EQ(m_model.StatusText(""), c.estimate) << c.records;
    }
    Load(kMeter, 1);
    m_options.m_bComPortGiven = true;
    m_model.Begin();
    // The meter has its own prompt, which replaces the text passed in and leaves the port out even
    // though one is given.
    EXPECT_EQ(m_model.HeadingText("Please turn on the %p now."), "Please plug the Arvena Meter into the controller now.");
}

// A few run texts end in their own line end; the list, the console and the
// verbose log each show one line for them, with no blank line after it.
TEST_F(ConnectPageModelTest, EveryLineReachesTheVerboseLogFileOnceWithoutItsOwnLineEnd)
{
    // An array and not a pointer to a literal, because mkstemp writes the final name over the X's.
    char path[] = "/tmp/quillon-verbose-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Only the name is needed; the log stream opens the file for itself.
    close(fd);
    m_diagnostics.m_verboseLogStream.open(path);
    Post(WM_PROG_LOG, 0, 0, "     0.100: one");
    Post(WM_PROG_LOG, 0, 0, "     0.200: * Error: unable to open Modbus port to control\n");
    Post(WM_PROG_FAILED);
    // Closing flushes the stream, so the read below sees the whole text.
    m_diagnostics.m_verboseLogStream.close();

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path);
    // If the second line never arrived, at() throws and the test fails instead of reading past the
    // end.
    EXPECT_EQ(m_view.m_lines.at(1), "run:      0.200: * Error: unable to open Modbus port to control");
    // The second message ended in a line end of its own, yet just one follows it here. Run lines
    // keep their time in the file, and the page's failure lines stand there without one.
    EXPECT_EQ(text.str(), "     0.100: one\n     0.200: * Error: unable to open Modbus port to control\n"
                          "Unable to program the KT control.\n"
                          "Please restart the program and try again.\n"
                          "If the problem persists, contact Kestrana Technical Support.\n");
}

}  // namespace
}  // namespace quillon
