/*
 * Puts the controller's view of a programming run on the screen. The page is the controller's
 * drawing: the run's messages arrive in OnMessage, go to Handle, and come back as calls such as
 * AddLogLine, SetProgress and Show. OnInitDialog makes the receiver and prepares the controls,
 * which has to happen before OnSetActive passes the receiver on. Show lays out the status, reason,
 * bar and pictures from one look.
 */
#include "ui/win/WinWizConnect.h"

#include <commctrl.h>

#include "ui/win/HeadingFont.h"
#include "ui/win/resource.h"
#include "ui/win/WinSheet.h"

namespace quillon {

// The controller takes this page as its drawing before m_log and the pictures are constructed, as
// they are declared after it. It must not draw from its own constructor.
CWinWizConnect::CWinWizConnect(CWinSheet& sheet, ProgramOptions& options, AppDiagnostics& diagnostics)
    : CWinPage(sheet, options, WizardPage::Connect, IDD_WIZCONNECT),
      m_controller(options, diagnostics, *this, ProgrammingThreadFactory(diagnostics.m_strLogFile))
{
}

void CWinWizConnect::OnInitDialog()
{
    // The receiver is bound to the window handle, which does not exist yet in the constructor.
    m_pReceiver = MakeWindowReceiver(Window());
    m_log.Attach(Item(IDC_LOG));
    ShowItem(IDC_LOG, m_controller.LogShown());
    SendMessageW(Item(IDC_PROGRESS), PBM_SETRANGE32, 0, 100);
    m_hHeadingFont = CreateHeadingFont(Item(IDC_HEADING));
    // WM_SETFONT does not hand over the font: the page keeps it for as long as the heading uses it
    // and deletes it in OnDestroy.
    if (m_hHeadingFont != nullptr)
        SendMessageW(Item(IDC_HEADING), WM_SETFONT, reinterpret_cast<WPARAM>(m_hHeadingFont), TRUE);
    m_success.Load(IDB_SUCCESS, IDB_SUCCESS_LARGE, Item(IDC_SUCCESS));
    m_failure.Load(IDB_FAILURE, IDB_FAILURE_LARGE, Item(IDC_FAILURE));
}

void CWinWizConnect::OnSetActive()
{
    m_controller.OnSetActive(m_sheet, *m_pReceiver);
}

void CWinWizConnect::OnWizardBack()
{
    m_controller.OnWizardBack(m_sheet);
}

void CWinWizConnect::OnDestroy()
{
    // A queued run message carries an object in its lParam that OnMessage would have taken over.
    // This has to be done while the window handle still exists.
    DiscardRunMessages(Window());
    if (m_hHeadingFont != nullptr)
        DeleteObject(m_hHeadingFont);
    m_hHeadingFont = nullptr;
}

bool CWinWizConnect::OnMessage(UINT message, WPARAM, LPARAM lParam, INT_PTR& result)
{
    if (IsRunMessage(message)) {
        // Takes ownership of the object behind lParam, so this may happen only once per message;
        // it is freed after Handle returns.
        const std::unique_ptr<PostedMessage> posted = TakePostedMessage(lParam);
        m_controller.Handle(*posted);
        // A dialog procedure gives a message's own result through DWLP_MSGRESULT, while TRUE only
        // says that it was handled.
        SetWindowLongPtrW(Window(), DWLP_MSGRESULT, 0);
        result = TRUE;
        return true;
    }
    if (message == WM_DRAWITEM) {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        (item.CtlID == IDC_SUCCESS ? m_success : m_failure).Draw(item, GetSysColorBrush(COLOR_BTNFACE));
        result = TRUE;
        return true;
    }
    return false;
}

void CWinWizConnect::ClearLog()
{
    m_log.Clear();
}

void CWinWizConnect::AddLogLine(const std::string& line)
{
    m_log.AddLine(line);
}

void CWinWizConnect::SetProgress(uint32_t position)
{
    SendMessageW(Item(IDC_PROGRESS), PBM_SETPOS, position, 0);
}

void CWinWizConnect::Show(const ConnectPageLook& look)
{
    SetItemText(IDC_HEADING, look.m_strHeading);
    SetItemText(IDC_STATUS, look.m_strStatus);
    SetItemText(IDC_REASON, look.m_strReason);
    PlaceReason(look.m_bProgressShown);
    ShowItem(IDC_REASON, !look.m_strReason.empty());
    ShowItem(IDC_PROGRESS, look.m_bProgressShown);
    if (!look.m_bProgressShown && look.m_strReason.empty())
        GiveStatusTheBarsRoom();
    ShowPicture(IDC_SUCCESS, look.m_picture == ConnectPicture::Success);
    ShowPicture(IDC_FAILURE, look.m_picture == ConnectPicture::Failure);
}

// The advice may take two lines: without a reason to show where the bar was,
// it takes the bar's room as well.
void CWinWizConnect::GiveStatusTheBarsRoom() const
{
    RECT status{};
    RECT bar{};
    GetWindowRect(Item(IDC_STATUS), &status);
    GetWindowRect(Item(IDC_PROGRESS), &bar);
    // Only the size changes, so screen coordinates will do: a status line with its top at 200 and
    // a bar ending at 240 give a height of 40.
    SetWindowPos(Item(IDC_STATUS), nullptr, 0, 0, status.right - status.left, bar.bottom - status.top,
                 SWP_NOMOVE | SWP_NOZORDER);
}

// While the bar shows (the port's problem), the reason takes the foot of the
// middle, two of the bar's heights, which is empty then: the list is hidden
// whenever there is a reason, the pictures come with the outcome. After it
// (why the run failed) it lies where the bar was.
void CWinWizConnect::PlaceReason(bool barShown) const
{
    RECT bar{};
    RECT list{};
    GetWindowRect(Item(IDC_PROGRESS), &bar);
    GetWindowRect(Item(IDC_LOG), &list);
    MapWindowPoints(nullptr, Window(), reinterpret_cast<POINT*>(&bar), 2);
    MapWindowPoints(nullptr, Window(), reinterpret_cast<POINT*>(&list), 2);
    // With a bar from 150 to 160 and a list ending at 140, the reason is 20 high from 120 while
    // the bar shows, and otherwise 10 high from 150.
    const int height = barShown ? 2 * (bar.bottom - bar.top) : bar.bottom - bar.top;
    const int top = barShown ? list.bottom - height : bar.top;
    SetWindowPos(Item(IDC_REASON), nullptr, bar.left, top, bar.right - bar.left, height, SWP_NOZORDER);
}

void CWinWizConnect::ShowPicture(int pictureId, bool shown) const
{
    if (!shown) {
        ShowItem(pictureId, false);
        return;
    }
    // With the log hidden, the picture appears where it already lies.
    if (IsWindowVisible(Item(IDC_LOG))) {
        // Beside the log, in the width the list gives up.
        const ConnectMiddle beside = ConnectMiddleLayout(true);
        MoveToDialogRect(IDC_LOG, beside.m_log);
        MoveToDialogRect(pictureId, beside.m_picture);
    }
    ShowItem(pictureId, true);
}

void CWinWizConnect::MoveToDialogRect(int id, const DialogRect& area) const
{
    // MapDialogRect turns dialog units into pixels edge by edge, so the size is taken afterwards.
    // With a font whose base units are 8 by 16, left 10 and right 50 become 20 and 100, a width of
    // 80.
    RECT pixels{area.m_nX, area.m_nY, area.Right(), area.m_nY + area.m_nHeight};
    MapDialogRect(Window(), &pixels);
    MoveWindow(Item(id), pixels.left, pixels.top, pixels.right - pixels.left, pixels.bottom - pixels.top, TRUE);
}

}  // namespace quillon
