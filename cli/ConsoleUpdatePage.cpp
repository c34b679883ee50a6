#include "cli/ConsoleUpdatePage.h"

namespace quillon {

namespace {

// The run's lines carry a "%10.3f: " time prefix.
std::string MessageOf(const std::string& text)
{
    const size_t colon = text.find(": ");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

}  // namespace

CConsoleUpdatePage::CConsoleUpdatePage(ProgramOptions& options, AppDiagnostics& diagnostics,
                                       IConsoleOutput& output)
    : m_diagnostics(diagnostics), m_output(output), m_model(options, diagnostics, *this)
{
}

void CConsoleUpdatePage::AddLogLine(const std::string& line, std::optional<LogLineKind> runKind)
{
    if (!runKind) {
        // The verdict: the bar stays on screen above it.
        m_output.FinishProgress();
        PrintLine(line);
    } else if (m_diagnostics.m_nVerbosity > 0) {
        PrintLine(line);
    } else if (*runKind != LogLineKind::Detail) {
        // Without -v the operator still needs what to do, what is going on,
        // and why a run failed.
        PrintLine(MessageOf(line));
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
