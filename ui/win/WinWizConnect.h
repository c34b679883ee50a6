#pragma once
// The Connect page over its controller: the heading, the log list, the
// progress bar, the status line and the verdict's pictures; the run's
// messages arrive as posted window messages.

#include <memory>

#include "core/AppDiagnostics.h"
#include "ui/model/ConnectPageController.h"
#include "ui/model/ConnectPageLayout.h"
#include "ui/win/WinLogList.h"
#include "ui/win/WinMessageReceiver.h"
#include "ui/win/WinPage.h"
#include "ui/win/WinPicture.h"

namespace quillon {

class CWinWizConnect : public CWinPage, private IConnectPageDrawing {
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
    void ClearLog() override;
    void AddLogLine(const std::string& line) override;
    void SetProgress(uint32_t position) override;
    void Show(const ConnectPageLook& look) override;
    void GiveStatusTheBarsRoom() const;
    void PlaceReason(bool barShown) const;
    void ShowPicture(int pictureId, bool shown) const;
    void MoveToDialogRect(int id, const DialogRect& area) const;

    CConnectPageController m_controller;
    std::unique_ptr<IMessageReceiver> m_pReceiver;
    CWinLogList m_log;
    CWinPicture m_success;
    CWinPicture m_failure;
    HFONT m_hHeadingFont = nullptr;
};

}  // namespace quillon
