#pragma once
// What the wizard's update page does with a run's messages, in console form:
// log lines to the verbose log file (all) and standard output (all with -v,
// else the operator's prompts, errors and the verdict), the estimate once
// connected, the progress bar, the verdict and the exit code.

#include <cstdio>
#include <string>

#include "cli/ProgressBar.h"
#include "core/AppDiagnostics.h"
#include "core/ProgramOptions.h"
#include "platform/MessageReceiver.h"

namespace quillon {

// The exit code of a programming run that failed.
constexpr int32_t kExitRunFailed = 127;

class CConsoleUpdatePage {
public:
    CConsoleUpdatePage(ProgramOptions& options, AppDiagnostics& diagnostics, std::FILE* out,
                       CProgressBar& progress);

    void Handle(const PostedMessage& message);
    // A success or a failure has been reported.
    bool OutcomeKnown() const { return !m_bOutcomePending; }
    // A line of the page's own: to the verbose log file and standard output.
    void AddLogLine(const std::string& line);

private:
    void OnLog(const std::string& text);
    void OnConnected();
    void OnSucceeded();
    void OnFailed();
    void WriteToVerboseLog(const std::string& line);
    void PrintLine(const std::string& line);

    ProgramOptions& m_options;
    AppDiagnostics& m_diagnostics;
    std::FILE* m_pOut;
    CProgressBar& m_progress;
    bool m_bOutcomePending = true;
};

}  // namespace quillon
