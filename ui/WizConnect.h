#pragma once
// Update page: on every showing it prompts for the device and starts a new
// run; then it only follows the run's messages (log, progress, connection,
// verdict) through the update page model, which it draws.

#include <memory>

#include "core/AppDiagnostics.h"
#include "programmer/UpdatePageModel.h"
#include "ui/ListBoxClipboard.h"
#include "ui/QtMessageReceiver.h"
#include "ui/RunWorker.h"
#include "ui/WizPage.h"

class QGridLayout;
class QLabel;
class QProgressBar;

namespace quillon {

class CSvgPicture;

class CWizConnect : public CWizPage, private IUpdatePageView {
    Q_OBJECT
public:
    CWizConnect(ProgramOptions* options, AppDiagnostics& diagnostics, RunWorkerFactory workers,
                ClipboardFactory clipboard = MakeSystemClipboard);
    ~CWizConnect() override;

    void OnWizardFinish() override;
    bool QueryCancel() override;

    // The log list holds at most this many lines; older ones are dropped.
    static constexpr int kMaxLogLines = 1025;

protected:
    void OnInitDialog() override;
    void OnSetActive() override;
    void OnWizardBack() override;
    bool event(QEvent* event) override;

private:
    void AddLogLine(const std::string& line, std::optional<LogLineKind> runKind) override;
    void SetProgress(uint32_t position, uint64_t done, uint64_t total) override;
    void SetState(UpdatePageState state) override;
    void ShowOutcome(CSvgPicture* picture);
    void StopWorker();
    void StartWorker();

    AppDiagnostics& m_diagnostics;
    RunWorkerFactory m_workers;
    QLabel* m_pStatus;              // 1013
    QLabel* m_pHeading;             // 1010
    QLabel* m_pReason;              // why a run failed, without -v
    CListBoxClipboard* m_pLog;      // 1007
    QProgressBar* m_pProgress;      // 1006
    CSvgPicture* m_pFailure;        // 1014
    CSvgPicture* m_pSuccess;        // 1015
    QGridLayout* m_pMiddle;         // the list with the pictures over it
    CUpdatePageModel m_model;
    CQtMessageReceiver m_receiver;
    std::unique_ptr<IRunWorker> m_pWorker;  // after the receiver: it goes first
    std::string m_strHeadingText;
    std::string m_strStatusText;
};

}  // namespace quillon
