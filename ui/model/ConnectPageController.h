#pragma once
// The Connect page's rules around its model: a new run on every showing (the
// previous one stopped first, the log emptied), what each state shows and
// which buttons it enables, the question before a cancel while the outcome is
// pending, closing after the outcome with --closeafter=, and the log list's
// cap. A front end draws what it is told (IConnectPageDrawing).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/AppDiagnostics.h"
#include "core/MessageReceiver.h"
#include "core/ProgramOptions.h"
#include "programmer/ConnectPageModel.h"
#include "ui/model/RunWorker.h"
#include "ui/model/WizardSheet.h"

namespace quillon {

enum class ConnectPicture { None, Success, Failure };

// What the page shows in a state besides its log.
struct ConnectPageLook {
    std::string m_strHeading;
    std::string m_strStatus;
    // Why the run failed, under the status line; hidden when empty.
    std::string m_strReason;
    bool m_bProgressShown = true;
    // The bar's own figure, where the toolkit draws one.
    bool m_bPercentShown = false;
    // Over the log list.
    ConnectPicture m_picture = ConnectPicture::None;
};

class IConnectPageDrawing {
public:
    virtual ~IConnectPageDrawing() = default;
    virtual void ClearLog() = 0;
    // Drops the oldest lines past the cap first (LinesToDropBeforeAdding).
    virtual void AddLogLine(const std::string& line) = 0;
    // 0 to 100.
    virtual void SetProgress(uint32_t position) = 0;
    virtual void Show(const ConnectPageLook& look) = 0;
};

class CConnectPageController : private IConnectPageView {
public:
    CConnectPageController(ProgramOptions& options, AppDiagnostics& diagnostics,
                           IConnectPageDrawing& drawing, RunWorkerFactory workers);
    ~CConnectPageController() override;  // stops a run still going
    CConnectPageController(const CConnectPageController&) = delete;
    CConnectPageController& operator=(const CConnectPageController&) = delete;

    // The log list holds at most this many lines; older ones are dropped.
    static constexpr size_t kMaxLogLines = 1025;
    // How many of the oldest lines go before one more is added to `count`.
    static size_t LinesToDropBeforeAdding(size_t count);

    // The log list shows with -v; without it the lines are kept all the same.
    bool LogShown() const { return m_diagnostics.m_nVerbosity > 0; }

    // Every showing: the page starts over on `sheet` and a new run reports to
    // `receiver`. A run that cannot start ends the wizard after its message box.
    void OnSetActive(IWizardSheet& sheet, IMessageReceiver& receiver);
    void Handle(const PostedMessage& message) { m_model.Handle(message); }
    // Back and Next are enabled for the page before; the run stops.
    void OnWizardBack(IWizardSheet& sheet);
    void OnWizardFinish() { StopWorker(); }
    // A cancel of the sheet: while a run's outcome is pending the operator is
    // asked; true lets the wizard close (the run stopped).
    bool QueryCancel();

    const CConnectPageModel& Model() const { return m_model; }
    bool RunInProgress() const { return m_pWorker != nullptr && m_model.OutcomePending(); }

private:
    void AddLogLine(const std::string& line, std::optional<LogLineKind> runKind) override;
    void SetProgress(uint32_t position, uint64_t done, uint64_t total) override;
    void SetState(ConnectPageState state) override;
    void ShowPortProblem() override;
    ConnectPageLook Look(ConnectPageState state) const;
    void ShowOutcome();
    void WriteVersionLine();
    void StopWorker();

    ProgramOptions& m_options;
    AppDiagnostics& m_diagnostics;
    IConnectPageDrawing& m_drawing;
    CConnectPageModel m_model;
    RunWorkerFactory m_workers;
    std::unique_ptr<IRunWorker> m_pWorker;
    // The sheet of the current showing; the run's states are shown on it.
    IWizardSheet* m_pSheet = nullptr;
};

}  // namespace quillon
