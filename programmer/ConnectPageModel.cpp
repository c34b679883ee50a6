#include "programmer/ConnectPageModel.h"

#include <vector>

#include "core/ExitCodes.h"
#include "core/ProductCatalogue.h"
#include "ports/PortNames.h"
#include "programmer/OperatorLine.h"
#include "programmer/PortProblem.h"
#include "programmer/ProgrammerMessages.h"

namespace quillon {

namespace {

constexpr uint32_t kProgressMax = 100;
// A reopened port nudges the bar so the operator sees the search go on.
constexpr uint32_t kReopenStep = 5;
constexpr uint32_t kReopenWrap = 90;

}  // namespace

CConnectPageModel::CConnectPageModel(ProgramOptions& options, AppDiagnostics& diagnostics,
                                   IConnectPageView& view)
    : m_options(options), m_diagnostics(diagnostics), m_view(view)
{
}

void CConnectPageModel::Begin()
{
    m_bOutcomePending = true;
    m_nProgress = 0;
    m_nDone = 0;
    m_nTotal = 0;
    m_reason.Clear();
    m_waitingMs.reset();
    m_view.SetProgress(m_nProgress, m_nDone, m_nTotal);
    SetState(ConnectPageState::Connecting);
}

void CConnectPageModel::Handle(const PostedMessage& message)
{
    switch (message.m_nMessage) {
    case WM_PROG_LOG:
        m_reason.Observe(message.m_strText, message.m_kind);
        AddLogLine(WithoutLineEnd(message.m_strText), message.m_kind);
        break;
    case WM_PROG_PROGRESS:
        OnProgress(message.m_wParam, static_cast<uint64_t>(message.m_lParam));
        break;
    case WM_PROG_PORT_REOPENED:
        OnPortReopened();
        break;
    case WM_PROG_CONNECTED:
        SetState(ConnectPageState::Updating);
        break;
    case WM_PROG_PORT_PROBLEM:
        m_reason.PortProblem(!message.m_strText.empty());
        m_waitingMs.reset();
        m_view.ShowPortProblem();
        break;
    case WM_PROG_WAITING:
        m_waitingMs = message.m_wParam;
        m_view.ShowPortProblem();
        break;
    case WM_PROG_SUCCEEDED: {
        const std::string name = ProductName();
        OnOutcome(ConnectPageState::Succeeded,
                  {"", name + " programming completed successfully", "Your " + name + " has now been upgraded."},
                  kExitSuccess);
        break;
    }
    case WM_PROG_FAILED:
        m_reason.Failed();
        OnOutcome(ConnectPageState::Failed,
                  {"Unable to program the KT control.", "Please restart the program and try again.",
                   "If the problem persists, contact Kestrana Technical Support."},
                  kExitRunFailed);
        break;
    default:
        break;
    }
}

void CConnectPageModel::AddLogLine(const std::string& line, std::optional<LogLineKind> runKind)
{
    std::ofstream& log = m_diagnostics.m_verboseLogStream;
    if (log.is_open() && log.good())
        log << line << std::endl;
    m_view.AddLogLine(line, runKind);
}

void CConnectPageModel::OnProgress(uint64_t done, uint64_t total)
{
    m_nDone = done;
    m_nTotal = total;
    // A total of 0 would divide by zero; the bar keeps its place instead.
    if (static_cast<uint32_t>(total) != 0)
        m_nProgress = static_cast<uint32_t>(done) * kProgressMax / static_cast<uint32_t>(total);
    m_view.SetProgress(m_nProgress, m_nDone, m_nTotal);
}

void CConnectPageModel::OnPortReopened()
{
    m_nProgress = m_nProgress + kReopenStep < kProgressMax ? m_nProgress + kReopenStep : m_nProgress - kReopenWrap;
    m_view.SetProgress(m_nProgress, m_nDone, m_nTotal);
}

void CConnectPageModel::OnOutcome(ConnectPageState state, const std::vector<std::string>& lines,
                                 int32_t exitCode)
{
    for (const std::string& line : lines)
        AddLogLine(line, std::nullopt);
    m_bOutcomePending = false;
    m_options.m_nExitCode = exitCode;
    SetState(state);
}

void CConnectPageModel::SetState(ConnectPageState state)
{
    m_state = state;
    m_view.SetState(state);
}

std::string CConnectPageModel::HeadingText(const std::string& dialogHeading) const
{
    const std::string name = ProductName();
    switch (m_state) {
    case ConnectPageState::Connecting:
        if (IsMeterProduct(m_options.m_nProductId))
            return "Please plug the " + name + " into the controller now.";
        return ReplaceProductPlaceholder(dialogHeading, m_options.m_nProductId) + PortSuffix();
    case ConnectPageState::Updating:
        return "Updating " + name;
    case ConnectPageState::Succeeded:
        return name + PortSuffix() + " updated successfully";
    case ConnectPageState::Failed:
        return name + PortSuffix() + " update failed!";
    }
    return dialogHeading;
}

std::string CConnectPageModel::StatusText(const std::string& dialogStatus) const
{
    switch (m_state) {
    case ConnectPageState::Connecting:
        return dialogStatus;
    case ConnectPageState::Updating:
        return EstimateText(m_options.m_nProductId, m_options.m_nBaudRate, m_options.m_records.size());
    case ConnectPageState::Succeeded:
        return "Important: Remember to turn product off and then back on to resume normal operation.";
    case ConnectPageState::Failed:
        return "Please turn off product, check cable connections, and try again.";
    }
    return dialogStatus;
}

std::string CConnectPageModel::SheetTitle(const std::string& pageCaption) const
{
    const std::string name = ProductName();
    switch (m_state) {
    case ConnectPageState::Connecting:
        return pageCaption;
    case ConnectPageState::Updating:
        return "Step 4 - Updating " + name + PortSuffix();
    case ConnectPageState::Succeeded:
        return "Step 5 - " + name + " Updated Successfully" + PortSuffix();
    case ConnectPageState::Failed:
        return "Step 5 - " + name + " Update Failed" + PortSuffix();
    }
    return pageCaption;
}

std::string CConnectPageModel::ReasonText() const
{
    if (m_diagnostics.m_nVerbosity > 0)
        return {};
    switch (m_state) {
    case ConnectPageState::Connecting:
    case ConnectPageState::Updating:
        if (m_waitingMs && !m_reason.PortProblemLine().empty())
            return m_reason.PortProblemLine() + " (" + WaitingForDeviceText(*m_waitingMs) + ")";
        return m_reason.PortProblemLine();
    case ConnectPageState::Succeeded:
        return {};
    case ConnectPageState::Failed:
        return m_reason.Text();
    }
    return {};
}

std::string CConnectPageModel::ProductName() const
{
    return GetProductName(m_options.m_nProductId);
}

std::string CConnectPageModel::PortSuffix() const
{
    return m_options.m_bComPortGiven ? " (" + PortLabel(m_options.m_nComPort) + ")" : std::string();
}

}  // namespace quillon
