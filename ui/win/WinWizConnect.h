#pragma once
// The Connect page over its controller: the heading, the log list, the
// progress bar, the status line and the verdict's pictures; the run's
// messages arrive as posted window messages.

#include <memory>

#include "core/AppDiagnostics.h"
#include "ui/model/ConnectPageController.h"
#include "ui/win/WinLogList.h"
#include "ui/win/WinMessageReceiver.h"
#include "ui/win/WinPage.h"
#include "ui/win/WinPicture.h"

namespace quillon {

class CWinWizConnect : public CWinPage, private IConnectPageView {
public:
    CWinWizConnect(CWinSheet& sheet, ProgramOptions& options, AppDiagnostics& diagnostics);

protected:
    void OnInitDialog() override;
    void OnSetActive() override;
    void OnWizardBack() override;
    void OnWizardFinish() override { m_controller.OnWizardFinish(); }
    bool QueryCancel() override { return m_controller.QueryCancel(); }
    void OnDestroy() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

private:
    void AddLogLine(const std::string& line, std::optional<LogLineKind> runKind) override;
    void SetProgress(uint32_t position, uint64_t done, uint64_t total) override;
    void SetState(ConnectPageState state) override;
    void ShowOutcome(int pictureId, ConnectPageState state);

    AppDiagnostics& m_diagnostics;
    CConnectPageController m_controller;
    std::unique_ptr<IMessageReceiver> m_pReceiver;
    CWinLogList m_log;
    CWinPicture m_success;
    CWinPicture m_failure;
    HFONT m_hHeadingFont = nullptr;
    std::string m_strHeadingText;
    std::string m_strStatusText;
};

}  // namespace quillon
