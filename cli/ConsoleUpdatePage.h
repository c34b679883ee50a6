#pragma once
// The update page in console form, a view over the shared page model: log
// lines to standard output (all with -v, else the operator's prompts, errors
// and the verdict), the estimate once connected, the progress bar.

#include <cstdio>
#include <string>

#include "cli/ProgressBar.h"
#include "core/AppDiagnostics.h"
#include "core/ExitCodes.h"
#include "core/ProgramOptions.h"
#include "platform/MessageReceiver.h"
#include "programmer/UpdatePageModel.h"

namespace quillon {

class CConsoleUpdatePage : private IUpdatePageView {
public:
    CConsoleUpdatePage(ProgramOptions& options, AppDiagnostics& diagnostics, std::FILE* out,
                       CProgressBar& progress);

    void Handle(const PostedMessage& message) { m_model.Handle(message); }
    // A success or a failure has been reported.
    bool OutcomeKnown() const { return !m_model.OutcomePending(); }

private:
    void AddLogLine(const std::string& line, bool fromRun) override;
    void SetProgress(uint32_t position, uint64_t done, uint64_t total) override;
    void SetState(UpdatePageState state) override;
    void PrintLine(const std::string& line);

    AppDiagnostics& m_diagnostics;
    std::FILE* m_pOut;
    CProgressBar& m_progress;
    CUpdatePageModel m_model;
};

}  // namespace quillon
