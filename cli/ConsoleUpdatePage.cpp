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
                                       std::FILE* out, CProgressBar& progress)
    : m_diagnostics(diagnostics), m_pOut(out), m_progress(progress), m_model(options, diagnostics, *this)
{
}

void CConsoleUpdatePage::AddLogLine(const std::string& line, bool fromRun)
{
    if (!fromRun) {
        // The verdict: the bar stays on screen above it.
        m_progress.Finish();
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
        m_progress.Update(done, total);
}

void CConsoleUpdatePage::SetState(UpdatePageState state)
{
    if (state != UpdatePageState::Updating)
        return;
    m_progress.Start();
    PrintLine(m_model.StatusText({}));
}

void CConsoleUpdatePage::PrintLine(const std::string& line)
{
    // Error texts of the run may end in their own newline; one is enough here.
    const bool endsInNewline = !line.empty() && line.back() == '\n';
    m_progress.Clear();
    std::fprintf(m_pOut, "%s%s", line.c_str(), endsInNewline ? "" : "\n");
    std::fflush(m_pOut);
}

}  // namespace quillon
