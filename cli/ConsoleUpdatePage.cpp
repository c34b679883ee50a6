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
        m_output.PrintLine(line);
    } else if (m_diagnostics.m_nVerbosity > 0) {
        m_output.PrintLine(line);
    } else if (*runKind != LogLineKind::Detail) {
        // Without -v the operator still needs what to do, what is going on,
        // and why a run failed.
        m_output.PrintLine(OperatorLine(line));
    }
}

void CConsoleUpdatePage::SetProgress(uint32_t /*position*/, uint64_t done, uint64_t total)
{
    if (total != 0)
        m_output.UpdateProgress(done, total);
}

// The problem itself has its line; the wait for the device is the progress's.
void CConsoleUpdatePage::ShowPortProblem()
{
    if (const std::optional<uint64_t> waited = m_model.WaitingMs())
        m_output.WaitForDevice(*waited);
}

void CConsoleUpdatePage::SetState(ConnectPageState state)
{
    if (state != ConnectPageState::Updating)
        return;
    m_output.StartProgress();
    m_output.PrintLine(m_model.StatusText({}));
}

}  // namespace quillon
