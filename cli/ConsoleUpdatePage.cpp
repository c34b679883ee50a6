#include "cli/ConsoleUpdatePage.h"

#include "core/ProductCatalogue.h"
#include "programmer/ProgrammerMessages.h"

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
    : m_options(options), m_diagnostics(diagnostics), m_pOut(out), m_progress(progress)
{
}

void CConsoleUpdatePage::Handle(const PostedMessage& message)
{
    switch (message.m_nMessage) {
    case WM_PROG_LOG:
        OnLog(message.m_strText);
        break;
    case WM_PROG_PROGRESS:
        m_progress.Update(message.m_wParam, static_cast<uint64_t>(message.m_lParam));
        break;
    case WM_PROG_CONNECTED:
        OnConnected();
        break;
    case WM_PROG_SUCCEEDED:
        OnSucceeded();
        break;
    case WM_PROG_FAILED:
        OnFailed();
        break;
    default:
        break;  // WM_PROG_PORT_REOPENED only moves the wizard's bar
    }
}

void CConsoleUpdatePage::OnLog(const std::string& text)
{
    WriteToVerboseLog(text);
    const std::string message = MessageOf(text);
    if (m_diagnostics.m_nVerbosity > 0)
        PrintLine(text);
    else if (IsOperatorLine(message))
        PrintLine(message);
}

void CConsoleUpdatePage::AddLogLine(const std::string& line)
{
    WriteToVerboseLog(line);
    PrintLine(line);
}

void CConsoleUpdatePage::WriteToVerboseLog(const std::string& line)
{
    std::ofstream& log = m_diagnostics.m_verboseLogStream;
    if (log.is_open() && log.good())
        log << line << std::endl;
}

void CConsoleUpdatePage::PrintLine(const std::string& line)
{
    // Error texts of the run may end in their own newline; one is enough here.
    const bool endsInNewline = !line.empty() && line.back() == '\n';
    m_progress.Clear();
    std::fprintf(m_pOut, "%s%s", line.c_str(), endsInNewline ? "" : "\n");
    std::fflush(m_pOut);
}

void CConsoleUpdatePage::OnConnected()
{
    m_progress.Start();
    PrintLine(EstimateText(m_options.m_nProductId, m_options.m_nBaudRate, m_options.m_records.size()));
}

void CConsoleUpdatePage::OnSucceeded()
{
    m_progress.Finish();
    const std::string name = GetProductName(m_options.m_nProductId);
    AddLogLine("");
    AddLogLine(name + " programming completed successfully");
    AddLogLine("Your " + name + " has now been upgraded.");
    m_bOutcomePending = false;
    m_options.m_nExitCode = 0;
}

void CConsoleUpdatePage::OnFailed()
{
    m_progress.Finish();
    AddLogLine("Unable to program the KT control.");
    AddLogLine("Please restart the program and try again.");
    AddLogLine("If the problem persists, contact Kestrana Technical Support.");
    m_bOutcomePending = false;
    m_options.m_nExitCode = kExitRunFailed;
}

}  // namespace quillon
