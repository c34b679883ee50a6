#include "ui/win/WinLogList.h"

#include <commctrl.h>
#include <windowsx.h>

#include "platform/win/WinText.h"
#include "ui/model/ClipboardCopy.h"
#include "ui/model/ConnectPageController.h"
#include "ui/win/resource.h"
#include "ui/win/WinClipboard.h"
#include "ui/win/WinPage.h"

namespace quillon {

namespace {

constexpr UINT_PTR kSubclassId = 1;

}  // namespace

void CWinLogList::Attach(HWND list)
{
    m_hList = list;
    // The subclass keeps a raw pointer to this object, so it must not move or go away while the
    // list window still gets messages.
    SetWindowSubclass(list, Subclass, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void CWinLogList::Clear()
{
    SendMessageW(m_hList, LB_RESETCONTENT, 0, 0);
    // Otherwise the next run's shorter lines would never set a new scroll width.
    m_nWidestLine = 0;
    SendMessageW(m_hList, LB_SETHORIZONTALEXTENT, 0, 0);
}

void CWinLogList::AddLine(const std::string& line)
{
    const auto count = static_cast<size_t>(SendMessageW(m_hList, LB_GETCOUNT, 0, 0));
    // The newest line stays in view unless the operator has scrolled back.
    RECT client{};
    GetClientRect(m_hList, &client);
    const auto itemHeight = static_cast<LONG>(SendMessageW(m_hList, LB_GETITEMHEIGHT, 0, 0));
    const auto top = static_cast<size_t>(SendMessageW(m_hList, LB_GETTOPINDEX, 0, 0));
    const size_t visible = itemHeight > 0 ? static_cast<size_t>(client.bottom / itemHeight) : 1;
    const bool following = top + visible >= count;
    for (size_t i = CConnectPageController::LinesToDropBeforeAdding(count); i > 0; --i)
        SendMessageW(m_hList, LB_DELETESTRING, 0, 0);
    const std::wstring wide = WidenUtf8(line);
    const auto index = SendMessageW(m_hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    const int width = TextWidth(m_hList, wide) + GetSystemMetrics(SM_CXEDGE) * 2;
    if (width > m_nWidestLine) {
        m_nWidestLine = width;
        SendMessageW(m_hList, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(width), 0);
    }
    if (following && index >= 0)
        SendMessageW(m_hList, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
}

std::vector<std::string> CWinLogList::Lines() const
{
    std::vector<std::string> lines;
    const auto count = SendMessageW(m_hList, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const auto length = SendMessageW(m_hList, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        // One extra character takes the null that LB_GETTEXT writes, and the resize below removes
        // it. An error length, which is negative, counts as empty.
        std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
        SendMessageW(m_hList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(length > 0 ? length : 0));
        lines.push_back(NarrowToUtf8(text));
    }
    return lines;
}

LRESULT CALLBACK CWinLogList::Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR self)
{
    auto* list = reinterpret_cast<CWinLogList*>(self);
    switch (message) {
    case WM_CONTEXTMENU:
        list->ShowMenu(lParam);
        return 0;
    case WM_KEYDOWN:
        // GetKeyState is negative while the key is down.
        if (wParam == 'C' && GetKeyState(VK_CONTROL) < 0) {
            list->Copy();
            return 0;
        }
        break;
    case WM_NCDESTROY:
        // This is the window's last message, so the subclass is taken off here; the message still
        // goes on to the default handling.
        RemoveWindowSubclass(window, Subclass, kSubclassId);
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

void CWinLogList::ShowMenu(LPARAM position)
{
    POINT at{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    // From the keyboard (Shift+F10, the menu key): at the list's corner.
    if (position == -1) {
        at = {0, 0};
        ClientToScreen(m_hList, &at);
    }
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, ID_EDIT_COPY, WidenUtf8(kCopyCommandText).c_str());
    const BOOL command = TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_RIGHTBUTTON,
                                        at.x, at.y, 0, m_hList, nullptr);
    DestroyMenu(menu);
    if (command == ID_EDIT_COPY)
        Copy();
}

void CWinLogList::Copy()
{
    // The list window serves as the clipboard's owner.
    CWinClipboard clipboard(m_hList);
    CopyLinesToClipboard(Lines(), &clipboard);
}

}  // namespace quillon
