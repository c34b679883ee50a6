#pragma once
// What the Connect page makes of a run's messages, whatever draws it: the log
// lines and the verbose log file, the progress position, the visual state, its
// texts (a failure's reason among them), the verdict lines and the exit code.
// The wizard's page and the console's stand-in for it are views over this one
// model.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/AppDiagnostics.h"
#include "core/MessageReceiver.h"
#include "core/ProgramOptions.h"
#include "programmer/FailureReason.h"

namespace quillon {

enum class ConnectPageState { Connecting, Updating, Succeeded, Failed };

class IConnectPageView {
public:
    virtual ~IConnectPageView() = default;
    // A line for the log list, already written to the verbose log file.
    // runKind: the kind of a line the run posted (with its time prefix); none
    // for the page's own verdict lines.
    virtual void AddLogLine(const std::string& line, std::optional<LogLineKind> runKind) = 0;
    // position: 0 to 100. done and total: the records of the last progress
    // message (both 0 before one came).
    virtual void SetProgress(uint32_t position, uint64_t done, uint64_t total) = 0;
    // Called once the state's lines and the exit code are in place, so a view
    // may close at once on an outcome.
    virtual void SetState(ConnectPageState state) = 0;
    // The port's problem came or went, or the wait for a device that hung up
    // went on (WaitingMs); the state is unchanged.
    virtual void ShowPortProblem() = 0;
};

class CConnectPageModel {
public:
    CConnectPageModel(ProgramOptions& options, AppDiagnostics& diagnostics, IConnectPageView& view);

    // The page is shown (again): progress 0, state Connecting, outcome pending.
    void Begin();
    void Handle(const PostedMessage& message);

    bool OutcomePending() const { return m_bOutcomePending; }
    ConnectPageState State() const { return m_state; }
    uint32_t ProgressPosition() const { return m_nProgress; }
    // How long the run has waited for a device that hung up; none while it
    // does not wait for one.
    std::optional<uint64_t> WaitingMs() const { return m_waitingMs; }

    // The texts of the current state. The dialog's own texts stand where a
    // state leaves a control as it was.
    std::string HeadingText(const std::string& dialogHeading) const;
    std::string StatusText(const std::string& dialogStatus) const;
    std::string SheetTitle(const std::string& pageCaption) const;
    // The line under the status line, without -v (the log list shows its
    // lines already): while connecting or updating, the line that named the
    // port's problem while it stands (with how long the run has waited for a
    // device that hung up); in state Failed, why the run failed, in the words
    // of the run's line; empty otherwise.
    std::string ReasonText() const;

private:
    void AddLogLine(const std::string& line, std::optional<LogLineKind> runKind);
    void OnProgress(uint64_t done, uint64_t total);
    void OnPortReopened();
    void OnOutcome(ConnectPageState state, const std::vector<std::string>& lines, int32_t exitCode);
    void SetState(ConnectPageState state);
    std::string ProductName() const;
    std::string PortSuffix() const;

    ProgramOptions& m_options;
    AppDiagnostics& m_diagnostics;
    IConnectPageView& m_view;
    ConnectPageState m_state = ConnectPageState::Connecting;
    bool m_bOutcomePending = true;
    uint32_t m_nProgress = 0;
    uint64_t m_nDone = 0;
    uint64_t m_nTotal = 0;
    CFailureReason m_reason;
    std::optional<uint64_t> m_waitingMs;
};

}  // namespace quillon
