#include "ui/model/UpdatePageController.h"

#include "platform/MessageBox.h"
#include "programmer/ProgrammingThread.h"
#include "ui/model/WizardButtons.h"

namespace quillon {

CUpdatePageController::CUpdatePageController(ProgramOptions& options, AppDiagnostics& diagnostics,
                                             IUpdatePageView& view, RunWorkerFactory workers)
    : m_options(options), m_model(options, diagnostics, view), m_workers(std::move(workers))
{
}

CUpdatePageController::~CUpdatePageController()
{
    StopWorker();
}

size_t CUpdatePageController::LinesToDropBeforeAdding(size_t count)
{
    return count >= kMaxLogLines ? count - kMaxLogLines + 1 : 0;
}

unsigned CUpdatePageController::WizardButtons(UpdatePageState state)
{
    switch (state) {
    case UpdatePageState::Connecting:
        return kWizBack;
    case UpdatePageState::Updating:
        return 0;
    case UpdatePageState::Succeeded:
    case UpdatePageState::Failed:
        return kWizFinish;
    }
    return 0;
}

bool CUpdatePageController::OnSetActive(IMessageReceiver& receiver)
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

bool CUpdatePageController::QueryCancel()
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

bool CUpdatePageController::CloseAfterOutcome()
{
    if (!m_options.m_bCloseAfterGiven)
        return false;
    StopWorker();
    return true;
}

void CUpdatePageController::StopWorker()
{
    if (m_pWorker) {
        m_pWorker->Stop(CProgrammingThread::kStopTimeoutMs);
        m_pWorker.reset();
    }
}

}  // namespace quillon
