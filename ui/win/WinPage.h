#pragma once
// A page of the Windows wizard: a dialog resource whose procedure hands the
// sheet's notifications to the page object (OnInitDialog once, OnSetActive on
// every showing, Next, Back, Finish and the question before a cancel).

#include <windows.h>

#include <string>

#include "core/ProgramOptions.h"
#include "ui/model/PageSet.h"

namespace quillon {

class CWinSheet;

class CWinPage {
public:
    CWinPage(CWinSheet& sheet, ProgramOptions& options, WizardPage page, int dialogId);
    virtual ~CWinPage() = default;
    CWinPage(const CWinPage&) = delete;
    CWinPage& operator=(const CWinPage&) = delete;

    WizardPage Page() const { return m_page; }
    int DialogId() const { return m_nDialogId; }
    HWND Window() const { return m_hWnd; }
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    virtual void OnInitDialog() {}
    virtual void OnSetActive() {}
    // false keeps the page.
    virtual bool OnWizardNext() { return true; }
    virtual void OnWizardBack() {}
    virtual void OnWizardFinish() {}
    // true lets the wizard close.
    virtual bool QueryCancel() { return true; }
    virtual void OnCommand(int /*id*/, int /*code*/) {}
    virtual void OnDestroy() {}
    // Any other message; true when handled (the result in `result`).
    virtual bool OnMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/,
                           INT_PTR& /*result*/)
    {
        return false;
    }

    HWND Item(int id) const { return GetDlgItem(m_hWnd, id); }
    std::string ItemText(int id) const;
    void SetItemText(int id, const std::string& text) const;
    void ShowItem(int id, bool shown) const;

    CWinSheet& m_sheet;
    ProgramOptions& m_options;

private:
    INT_PTR OnNotify(const NMHDR& header);
    void SetResult(LONG_PTR result) const;

    WizardPage m_page;
    int m_nDialogId;
    HWND m_hWnd = nullptr;
};

// The width of a text in a window's font, in pixels.
int TextWidth(HWND window, const std::wstring& text);

}  // namespace quillon
