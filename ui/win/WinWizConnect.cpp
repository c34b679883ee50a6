#include "ui/win/WinWizConnect.h"

#include <commctrl.h>

#include "ui/model/WizardButtons.h"
#include "ui/win/HeadingFont.h"
#include "ui/win/WinSheet.h"
#include "ui/win/resource.h"

namespace quillon {

CWinWizConnect::CWinWizConnect(CWinSheet& sheet, ProgramOptions& options, AppDiagnostics& diagnostics)
    : CWinPage(sheet, options, WizardPage::Connect, IDD_WIZCONNECT),
      m_diagnostics(diagnostics),
      m_controller(options, diagnostics, *this, ProgrammingThreadFactory(diagnostics.m_strLogFile))
{
}

void CWinWizConnect::OnInitDialog()
{
    m_pReceiver = MakeWindowReceiver(Window());
    m_log.Attach(Item(IDC_LOG));
    ShowItem(IDC_LOG, m_diagnostics.m_nVerbosity > 0);
    m_strHeadingText = ItemText(IDC_HEADING);
    m_strStatusText = ItemText(IDC_STATUS);
    SendMessageW(Item(IDC_PROGRESS), PBM_SETRANGE32, 0, 100);
    m_hHeadingFont = CreateHeadingFont(Item(IDC_HEADING));
    if (m_hHeadingFont != nullptr)
        SendMessageW(Item(IDC_HEADING), WM_SETFONT, reinterpret_cast<WPARAM>(m_hHeadingFont), TRUE);
    m_success.Load(IDB_SUCCESS, IDB_SUCCESS_LARGE, Item(IDC_SUCCESS));
    m_failure.Load(IDB_FAILURE, IDB_FAILURE_LARGE, Item(IDC_FAILURE));
}

void CWinWizConnect::OnSetActive()
{
    m_log.Clear();
    // As a quit request would: the wizard ends once this notification is done.
    if (!m_controller.OnSetActive(*m_pReceiver))
        m_sheet.EndWizard();
}

void CWinWizConnect::OnWizardBack()
{
    m_controller.OnWizardBack(m_sheet);
}

void CWinWizConnect::OnDestroy()
{
    DiscardRunMessages(Window());
    if (m_hHeadingFont != nullptr)
        DeleteObject(m_hHeadingFont);
    m_hHeadingFont = nullptr;
}

bool CWinWizConnect::OnMessage(UINT message, WPARAM, LPARAM lParam, INT_PTR& result)
{
    if (IsRunMessage(message)) {
        const std::unique_ptr<PostedMessage> posted = TakePostedMessage(lParam);
        m_controller.Handle(*posted);
        SetWindowLongPtrW(Window(), DWLP_MSGRESULT, 0);
        result = TRUE;
        return true;
    }
    if (message == WM_DRAWITEM) {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Over a visible list the picture lies on the list's background.
        const HBRUSH background = GetSysColorBrush(IsWindowVisible(Item(IDC_LOG)) ? COLOR_WINDOW : COLOR_BTNFACE);
        (item.CtlID == IDC_SUCCESS ? m_success : m_failure).Draw(item, background);
        result = TRUE;
        return true;
    }
    return false;
}

void CWinWizConnect::AddLogLine(const std::string& line, std::optional<LogLineKind>)
{
    m_log.AddLine(line);
}

void CWinWizConnect::SetProgress(uint32_t position, uint64_t, uint64_t)
{
    SendMessageW(Item(IDC_PROGRESS), PBM_SETPOS, position, 0);
}

void CWinWizConnect::SetState(ConnectPageState state)
{
    const CConnectPageModel& model = m_controller.Model();
    m_sheet.SetTitle(model.SheetTitle(PageCaption(Page())));
    SetItemText(IDC_HEADING, model.HeadingText(m_strHeadingText));
    SetItemText(IDC_STATUS, model.StatusText(m_strStatusText));
    const std::string reason = model.ReasonText();
    SetItemText(IDC_REASON, reason);
    ShowItem(IDC_REASON, !reason.empty());
    switch (state) {
    case ConnectPageState::Connecting:
        m_sheet.SetWizardButtons(CConnectPageController::WizardButtons(state));
        ShowItem(IDC_PROGRESS, true);
        ShowItem(IDC_SUCCESS, false);
        ShowItem(IDC_FAILURE, false);
        break;
    case ConnectPageState::Updating:
        m_sheet.SetWizardButtons(CConnectPageController::WizardButtons(state));
        break;
    case ConnectPageState::Succeeded:
        ShowOutcome(IDC_SUCCESS, state);
        break;
    case ConnectPageState::Failed:
        ShowOutcome(IDC_FAILURE, state);
        break;
    }
}

void CWinWizConnect::ShowOutcome(int pictureId, ConnectPageState state)
{
    // The Finish text first; the sheet takes the enabling from its queue after it.
    m_sheet.SetFinishText("E&xit");
    m_sheet.SetWizardButtons(CConnectPageController::WizardButtons(state));
    ShowItem(IDC_PROGRESS, false);
    // The advice may take two lines: without a reason to show there, it
    // takes the hidden bar's room as well.
    if (!IsWindowVisible(Item(IDC_REASON))) {
        RECT status{};
        RECT bar{};
        GetWindowRect(Item(IDC_STATUS), &status);
        GetWindowRect(Item(IDC_PROGRESS), &bar);
        SetWindowPos(Item(IDC_STATUS), nullptr, 0, 0, status.right - status.left, bar.bottom - status.top,
                     SWP_NOMOVE | SWP_NOZORDER);
    }
    const HWND picture = Item(pictureId);
    const HWND log = Item(IDC_LOG);
    if (IsWindowVisible(log)) {
        // Over a visible log the picture keeps to the right, clear of the
        // lines and of the scroll bar.
        RECT list{};
        RECT own{};
        GetWindowRect(log, &list);
        GetWindowRect(picture, &own);
        POINT at{list.right - GetSystemMetrics(SM_CXVSCROLL) - GetSystemMetrics(SM_CXEDGE) * 2 - (own.right - own.left),
                 own.top};
        ScreenToClient(Window(), &at);
        SetWindowPos(picture, HWND_TOP, at.x, at.y, 0, 0, SWP_NOSIZE);
    } else {
        SetWindowPos(picture, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    ShowItem(pictureId, true);
    if (m_controller.CloseAfterOutcome())
        m_sheet.EndWizard();
}

}  // namespace quillon
