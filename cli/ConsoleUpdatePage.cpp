#include "cli/ConsoleUpdatePage.h"


namespace quillon {

namespace {

// Without -v the operator still needs these: what to do, what is going on,
// and why a run failed.
const char* const kOperatorLinePrefixes[] = {
    "Please turn on the KT control.",
    "Please plug the ",
    "Searching for KT control",
    "* Error",
    "timeout waiting for attention response",
    "You will need to restart both",
    "* Warning: unable to open log file",
};

// The run's lines carry a "%10.3f: " time prefix.
std::string MessageOf(const std::string& text)
{
    const size_t colon = text.find(": ");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

bool IsOperatorLine(const std::string& message)
{
    for (const char* prefix : kOperatorLinePrefixes) {
        if (message.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

}  // namespace

CConsoleUpdatePage::CConsoleUpdatePage(ProgramOptions& options, AppDiagnostics& diagnostics,
                                       IConsoleOutput& output)
    : m_diagnostics(diagnostics), m_output(output), m_model(options, diagnostics, *this)
{
}

void CConsoleUpdatePage::AddLogLine(const std::string& line, bool fromRun)
{
    if (!fromRun) {
        // The verdict: the bar stays on screen above it.
        m_output.FinishProgress();
        PrintLine(line);
    } else if (m_diagnostics.m_nVerbosity > 0) {
        PrintLine(line);
    } else if (const std::string message = MessageOf(line); IsOperatorLine(message)) {
        PrintLine(message);
    }
}

void CConsoleUpdatePage::SetProgress(uint32_t /*position*/, uint64_t done, uint64_t total)
{
    if (total != 0)
        m_output.UpdateProgress(done, total);
}

void CConsoleUpdatePage::SetState(UpdatePageState state)
{
    if (state != UpdatePageState::Updating)
        return;
    m_output.StartProgress();
    PrintLine(m_model.StatusText({}));
}

void CConsoleUpdatePage::PrintLine(const std::string& line)
{
    // Error texts of the run may end in their own newline; one is enough.
    const bool endsInNewline = !line.empty() && line.back() == '\n';
    m_output.PrintLine(endsInNewline ? line.substr(0, line.size() - 1) : line);
}

}  // namespace quillon
