#pragma once
// The Connect page in console form, a view over its shared model: log
// lines (all with -v, else the operator's prompts, errors and the verdict),
// the estimate once connected, the progress (and how long the run has waited
// for a device that hung up); all through an IConsoleOutput.

#include <string>

#include "cli/ConsoleOutput.h"
#include "core/AppDiagnostics.h"
#include "core/ExitCodes.h"
#include "core/MessageReceiver.h"
#include "core/ProgramOptions.h"
#include "programmer/ConnectPageModel.h"

namespace quillon {

class CConsoleUpdatePage : private IConnectPageView {
public:
    CConsoleUpdatePage(ProgramOptions& options, AppDiagnostics& diagnostics, IConsoleOutput& output);

    void Handle(const PostedMessage& message) { m_model.Handle(message); }
    // A success or a failure has been reported.
    bool OutcomeKnown() const { return !m_model.OutcomePending(); }

private:
    void AddLogLine(const std::string& line, std::optional<LogLineKind> runKind) override;
    void SetProgress(uint32_t position, uint64_t done, uint64_t total) override;
    void SetState(ConnectPageState state) override;
    void ShowPortProblem() override;

    AppDiagnostics& m_diagnostics;
    IConsoleOutput& m_output;
    CConnectPageModel m_model;
};

}  // namespace quillon
