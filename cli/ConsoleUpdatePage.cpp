#include "cli/ConsoleUpdatePage.h"

#include "programmer/OperatorLine.h"

namespace quillon {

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
        PrintLine(OperatorLine(line));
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
    // Error texts of the run may end in their own line end; one is enough.
    m_output.PrintLine(WithoutLineEnd(line));
}

}  // namespace quillon
