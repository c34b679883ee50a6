#include "ui/model/ConnectPageController.h"

#include "platform/MessageBox.h"
#include "programmer/ProgrammingThread.h"
#include "ui/model/WizardButtons.h"

namespace quillon {

CConnectPageController::CConnectPageController(ProgramOptions& options, AppDiagnostics& diagnostics,
                                             IConnectPageView& view, RunWorkerFactory workers)
    : m_options(options), m_model(options, diagnostics, view), m_workers(std::move(workers))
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

unsigned CConnectPageController::WizardButtons(ConnectPageState state)
{
    switch (state) {
    case ConnectPageState::Connecting:
        return kWizBack;
    case ConnectPageState::Updating:
        return 0;
    case ConnectPageState::Succeeded:
    case ConnectPageState::Failed:
        return kWizFinish;
    }
    return 0;
}

bool CConnectPageController::OnSetActive(IMessageReceiver& receiver)
{
    m_model.Begin();
    StopWorker();
    m_pWorker = m_workers();
    if (m_pWorker && m_pWorker->Start(receiver, m_options))
        return true;
    m_pWorker.reset();
    ShowErrorBox("* Error: Unable to create device programming thread.");
    return false;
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

bool CConnectPageController::CloseAfterOutcome()
{
    if (!m_options.m_bCloseAfterGiven)
        return false;
    StopWorker();
    return true;
}

void CConnectPageController::StopWorker()
{
    if (m_pWorker) {
        m_pWorker->Stop(CProgrammingThread::kStopTimeoutMs);
        m_pWorker.reset();
    }
}

}  // namespace quillon
