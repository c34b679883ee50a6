#pragma once
// The Connect page's rules around its model: a new run on every showing (the
// previous one stopped first), the buttons each state enables, the question
// before a cancel while the outcome is pending, closing after the outcome
// with --closeafter=, and the log list's cap.

#include <cstddef>
#include <memory>

#include "core/AppDiagnostics.h"
#include "core/ProgramOptions.h"
#include "platform/MessageReceiver.h"
#include "programmer/ConnectPageModel.h"
#include "ui/model/RunWorker.h"
#include "ui/model/WizardSheet.h"

namespace quillon {

class CConnectPageController {
public:
    CConnectPageController(ProgramOptions& options, AppDiagnostics& diagnostics,
                          IConnectPageView& view, RunWorkerFactory workers);
    ~CConnectPageController();  // stops a run still going
    CConnectPageController(const CConnectPageController&) = delete;
    CConnectPageController& operator=(const CConnectPageController&) = delete;

    // The log list holds at most this many lines; older ones are dropped.
    static constexpr size_t kMaxLogLines = 1025;
    // How many of the oldest lines go before one more is added to `count`.
    static size_t LinesToDropBeforeAdding(size_t count);
    // The Back / Next / Finish buttons a state enables (Finish reads "Exit").
    static unsigned WizardButtons(ConnectPageState state);

    // Every showing: the page starts over and a new run reports to `receiver`.
    // false (after its message box) when the run could not start: the wizard
    // is to end.
    bool OnSetActive(IMessageReceiver& receiver);
    void Handle(const PostedMessage& message) { m_model.Handle(message); }
    // Back and Next are enabled for the page before; the run stops.
    void OnWizardBack(IWizardSheet& sheet);
    void OnWizardFinish() { StopWorker(); }
    // A cancel of the sheet: while a run's outcome is pending the operator is
    // asked; true lets the wizard close (the run stopped).
    bool QueryCancel();
    // Called when an outcome's state is set: true (the run stopped) when the
    // wizard is to close at once.
    bool CloseAfterOutcome();

    const CConnectPageModel& Model() const { return m_model; }
    bool RunInProgress() const { return m_pWorker != nullptr && m_model.OutcomePending(); }

private:
    void StopWorker();

    ProgramOptions& m_options;
    CConnectPageModel m_model;
    RunWorkerFactory m_workers;
    std::unique_ptr<IRunWorker> m_pWorker;
};

}  // namespace quillon
