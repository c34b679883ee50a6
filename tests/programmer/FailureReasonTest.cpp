// Why a run failed, as the Connect page names it: real runs against a played
// device (or none), their messages handed to the page model and to the
// console's page. The reason is one of the console's own lines.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/ConsoleUpdatePage.h"
#include "programmer/ConnectPageModel.h"
#include "programmer/ProgrammingRun.h"
#include "tests/programmer/RecordingConsoleOutput.h"
#include "tests/programmer/RunTestSupport.h"
#include "tests/programmer/ScriptedDevice.h"

namespace quillon::test {
namespace {

using ::testing::AllOf;
using ::testing::Eq;
using ::testing::HasSubstr;
using ::testing::Matcher;
using ::testing::StartsWith;

constexpr int kComPort = 7;
const char kMissingPort[] = "/nonexistent-dir/tty";

struct SilentView : IConnectPageView {
    void AddLogLine(const std::string&, std::optional<LogLineKind>) override {}
    void SetProgress(uint32_t, uint64_t, uint64_t) override {}
    void SetState(ConnectPageState) override {}
    void ShowPortProblem() override {}
};

// What the wizard's page and the console make of one run's messages.
struct Verdict {
    ConnectPageState state;
    std::string reason;
    std::vector<std::string> console;
};

Verdict Replay(const CMessageRecorder::Messages& messages, int verbosity)
{
    ProgramOptions options;
    AppDiagnostics diagnostics;
    diagnostics.m_nVerbosity = verbosity;
    SilentView view;
    CConnectPageModel model(options, diagnostics, view);
    RecordingConsoleOutput output;
    CConsoleUpdatePage console(options, diagnostics, output);
    model.Begin();
    for (const PostedMessage& message : messages) {
        model.Handle(message);
        console.Handle(message);
    }
    return {model.State(), model.ReasonText(), output.m_lines};
}

TEST(FailureReason, TheRunsErrorLineInTheConsolesWords)
{
    struct Case {
        const char* name;
        std::function<void(ProgramOptions&)> setUp;
        std::optional<DeviceScript> device;  // none: nothing answers
        Matcher<std::string> reason;
    } cases[] = {
        {"final status 0x9A", [](ProgramOptions&) {},
         [] { DeviceScript s; s.m_nFinalStatus = 0x9A; return s; }(),
         Eq("* Error: KT device programming was not successful (error 0x9a)")},
        // The search runs out of time, but the port is what the operator can mend.
        {"port that does not exist",
         [](ProgramOptions& o) {
             o.m_nCloseAfterMs = 300;
             setenv("QUILLON_COM7", kMissingPort, 1);
         },
         std::nullopt,
         AllOf(StartsWith("* Error: "), HasSubstr(kMissingPort), HasSubstr("No such file or directory"))},
        {"port for the reset frame that does not exist",
         [](ProgramOptions& o) {
             o.m_resetRequest = {0x01, 0x05, 0x00, 0xFF, 0xFF, 0x00, 0xBC, 0x0A};
             setenv("QUILLON_COM7", kMissingPort, 1);
         },
         std::nullopt,
         AllOf(StartsWith("* Error: "), HasSubstr(kMissingPort), HasSubstr("No such file or directory"))},
        {"no answer to the attention byte", [](ProgramOptions& o) { o.m_nCloseAfterMs = 300; },
         std::nullopt, Eq("timeout waiting for attention response from control")},
        // The character comes on a line of its own; the reason keeps it with its error.
        {"bytes after the attention response", [](ProgramOptions&) {},
         [] { DeviceScript s; s.m_afterAttentionResponse = {0x55}; return s; }(),
         Eq("* Error: device sent illegal characters after Attention Response (character: 0x55)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScriptedDevice device;
        setenv("QUILLON_COM7", device.SlavePath().c_str(), 1);
        ProgramOptions options = ControllerOptions(kComPort, 3);
        c.setUp(options);
        if (c.device)
            device.Play(*c.device);
        CMessageRecorder recorder;
        RunState state(recorder, options, "");
        CProgrammingRun(state).Execute();

        const Verdict quiet = Replay(recorder.All(), 0);
        EXPECT_EQ(quiet.state, ConnectPageState::Failed);
        EXPECT_THAT(quiet.reason, c.reason);
        // The console printed the same words (a detail in parentheses on its own line).
        const bool printed = std::any_of(quiet.console.begin(), quiet.console.end(),
                                         [&](const std::string& line) {
                                             return quiet.reason.compare(0, line.size(), line) == 0 &&
                                                    line.size() * 2 > quiet.reason.size();
                                         });
        EXPECT_TRUE(printed) << quiet.reason;
        // With -v the log list shows the line already: nothing is added.
        EXPECT_EQ(Replay(recorder.All(), 1).reason, "");
    }
}

TEST(FailureReason, OnlyAFailureAfterAnErrorLineOfTheSameRunHasOne)
{
    CScriptedDevice device;
    setenv("QUILLON_COM7", device.SlavePath().c_str(), 1);
    device.Play({});
    ProgramOptions options = ControllerOptions(kComPort, 3);
    CMessageRecorder recorder;
    RunState state(recorder, options, "");
    ASSERT_EQ(CProgrammingRun(state).Execute(), 0);
    const Verdict success = Replay(recorder.All(), 0);
    EXPECT_EQ(success.state, ConnectPageState::Succeeded);
    EXPECT_EQ(success.reason, "");

    PostedMessage error;
    error.m_nMessage = WM_PROG_LOG;
    error.m_strText = "     1.000: * Error: why\n";
    error.m_kind = LogLineKind::Error;
    PostedMessage failed;
    failed.m_nMessage = WM_PROG_FAILED;
    failed.m_wParam = 1;
    EXPECT_EQ(Replay({error}, 0).reason, "");
    EXPECT_EQ(Replay({failed}, 0).reason, "");
    EXPECT_EQ(Replay({error, failed}, 0).reason, "* Error: why");

    // Showing the page again starts a new run: the last run's error is gone.
    ProgramOptions none;
    AppDiagnostics diagnostics;
    SilentView view;
    CConnectPageModel model(none, diagnostics, view);
    model.Begin();
    model.Handle(error);
    model.Begin();
    model.Handle(failed);
    EXPECT_EQ(model.ReasonText(), "");
}

}  // namespace
}  // namespace quillon::test
