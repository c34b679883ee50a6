#include "ui/model/ConnectPageController.h"

#include "core/MessageBox.h"
#include "core/ProgramVersion.h"
#include "core/Sha256.h"
#include "programmer/ProgrammingThread.h"
#include "ui/model/WizardButtons.h"
#include "ui/model/WizardTexts.h"

namespace quillon {

namespace {

// Finish's text once the outcome is known.
const char kExitText[] = "E&xit";

bool IsOutcome(ConnectPageState state)
{
    return state == ConnectPageState::Succeeded || state == ConnectPageState::Failed;
}

ConnectPicture Picture(ConnectPageState state)
{
    if (state == ConnectPageState::Succeeded)
        return ConnectPicture::Success;
    return state == ConnectPageState::Failed ? ConnectPicture::Failure : ConnectPicture::None;
}

}  // namespace

CConnectPageController::CConnectPageController(ProgramOptions& options, AppDiagnostics& diagnostics,
                                               IConnectPageDrawing& drawing, RunWorkerFactory workers)
    : m_options(options),
      m_diagnostics(diagnostics),
      m_drawing(drawing),
      m_model(options, diagnostics, *this),
      m_workers(std::move(workers))
{
}

CConnectPageController::~CConnectPageController()
{
    StopWorker();
}

size_t CConnectPageController::LinesToDropBeforeAdding(size_t count)
{
    return count >= kMaxLogLines ? count - kMaxLogLines + 1 : 0;
}

void CConnectPageController::OnSetActive(IWizardSheet& sheet, IMessageReceiver& receiver)
{
    m_pSheet = &sheet;
    m_drawing.ClearLog();
    WriteVersionLine();
    m_model.Begin();
    StopWorker();
    m_pWorker = m_workers();
    if (m_pWorker && m_pWorker->Start(receiver, m_options))
        return;
    m_pWorker.reset();
    ShowErrorBox("* Error: Unable to create device programming thread.");
    // As a quit request would: the wizard ends once this handler is done.
    sheet.PostEndWizard();
}

// The verbose file tells which build loaded which image; the page's log
// keeps its own lines.
void CConnectPageController::WriteVersionLine()
{
    std::ofstream& log = m_diagnostics.m_verboseLogStream;
    if (!log.is_open() || !log.good())
        return;
    std::string error;
    log << VersionLogLine("quillon", FileSha256(m_options.m_strFirmwareFile, error)) << std::endl;
}

void CConnectPageController::OnWizardBack(IWizardSheet& sheet)
{
    sheet.SetWizardButtons(kWizBack | kWizNext);
    StopWorker();
}

bool CConnectPageController::QueryCancel()
{
    if (!RunInProgress())
        return true;
    const MessageAnswer answer =
        CurrentMessageBox().Show("Are you sure you want to cancel the programming operation?",
                                 MessageIcon::Error, MessageButtons::YesNo);
    if (answer != MessageAnswer::Yes)
        return false;
    StopWorker();
    return true;
}

void CConnectPageController::AddLogLine(const std::string& line, std::optional<LogLineKind>)
{
    m_drawing.AddLogLine(line);
}

void CConnectPageController::SetProgress(uint32_t position, uint64_t, uint64_t)
{
    m_drawing.SetProgress(position);
}

void CConnectPageController::SetState(ConnectPageState state)
{
    m_pSheet->SetTitle(m_model.SheetTitle(WIZ_CONNECT_CAPTION));
    m_drawing.Show(Look(state));
    if (IsOutcome(state))
        ShowOutcome();
    else
        m_pSheet->SetWizardButtons(state == ConnectPageState::Connecting ? unsigned{kWizBack} : 0u);
}

// Only the reason line changes.
void CConnectPageController::ShowPortProblem()
{
    m_drawing.Show(Look(m_model.State()));
}

ConnectPageLook CConnectPageController::Look(ConnectPageState state) const
{
    ConnectPageLook look;
    look.m_strHeading = m_model.HeadingText(WIZ_CONNECT_HEADING);
    look.m_strStatus = m_model.StatusText(WIZ_CONNECT_STATUS);
    look.m_strReason = m_model.ReasonText();
    look.m_bProgressShown = !IsOutcome(state);
    // While searching, the bar only shows that the search goes on: no percentage.
    look.m_bPercentShown = state != ConnectPageState::Connecting;
    look.m_picture = Picture(state);
    return look;
}

// Only Finish, as "Exit", is left; with --closeafter= the wizard closes at once.
void CConnectPageController::ShowOutcome()
{
    // The Finish text first, the enabling posted after it.
    m_pSheet->SetFinishText(kExitText);
    m_pSheet->PostWizardButtons(kWizFinish);
    if (m_options.m_bCloseAfterGiven) {
        StopWorker();
        m_pSheet->EndWizard();
    }
}

void CConnectPageController::StopWorker()
{
    if (m_pWorker) {
        m_pWorker->Stop(CProgrammingThread::kStopTimeoutMs);
        m_pWorker.reset();
    }
}

}  // namespace quillon
