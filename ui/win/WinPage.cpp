#include "ui/win/WinPage.h"

#include <commctrl.h>
#include <prsht.h>

#include "platform/win/WinText.h"
#include "ui/win/WinSheet.h"

namespace quillon {

namespace {

std::string WindowTextUtf8(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    // One extra character holds the terminator that GetWindowTextW writes; the resize then cuts to
    // the count it returns, so a text of 4 characters asks for 5 and keeps 4.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return NarrowToUtf8(text);
}

}  // namespace

int TextWidth(HWND window, const std::wstring& text)
{
    HDC dc = GetDC(window);
    // Without the window's own font the text would be measured in the DC's default one.
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return size.cx;
}

CWinPage::CWinPage(CWinSheet& sheet, ProgramOptions& options, WizardPage page, int dialogId)
    : m_sheet(sheet), m_options(options), m_page(page), m_nDialogId(dialogId)
{
}

std::string CWinPage::ItemText(int id) const
{
    return WindowTextUtf8(Item(id));
}

void CWinPage::SetItemText(int id, const std::string& text) const
{
    SetDlgItemTextW(m_hWnd, id, WidenUtf8(text).c_str());
}

void CWinPage::ShowItem(int id, bool shown) const
{
    ShowWindow(Item(id), shown ? SW_SHOW : SW_HIDE);
}

void CWinPage::SetResult(LONG_PTR result) const
{
    SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
}

INT_PTR CALLBACK CWinPage::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* page = reinterpret_cast<CWinPage*>(reinterpret_cast<PROPSHEETPAGEW*>(lParam)->lParam);
        SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(page));
        page->m_hWnd = window;
        page->OnInitDialog();
        return TRUE;
    }
    auto* page = reinterpret_cast<CWinPage*>(GetWindowLongPtrW(window, DWLP_USER));
    // Messages such as WM_SETFONT come before WM_INITDIALOG, when no page is bound yet.
    if (page == nullptr)
        return FALSE;
    switch (message) {
    case WM_NOTIFY:
        return page->OnNotify(*reinterpret_cast<NMHDR*>(lParam));
    case WM_COMMAND:
        page->OnCommand(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        page->OnDestroy();
        return FALSE;
    default: {
        INT_PTR result = 0;
        return page->OnMessage(message, wParam, lParam, result) ? result : FALSE;
    }
    }
}

INT_PTR CWinPage::OnNotify(const NMHDR& header)
{
    switch (header.code) {
    case PSN_SETACTIVE:
        // The sheet is told first, so that buttons or a title set by the page's OnSetActive come
        // after the sheet's own.
        m_sheet.OnPageShown(*this);
        OnSetActive();
        SetResult(0);
        return TRUE;
    case PSN_WIZNEXT:
        // -1 keeps the sheet on this page; 0 lets it go on.
        SetResult(OnWizardNext() ? 0 : -1);
        return TRUE;
    case PSN_WIZBACK:
        OnWizardBack();
        SetResult(0);
        return TRUE;
    case PSN_WIZFINISH:
        OnWizardFinish();
        SetResult(FALSE);
        return TRUE;
    case PSN_QUERYCANCEL:
        // The answer is inverted: for this notification TRUE forbids the cancel.
        SetResult(QueryCancel() ? FALSE : TRUE);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace quillon
