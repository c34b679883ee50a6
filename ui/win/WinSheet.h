#pragma once
// The wizard window: PropertySheetW in wizard mode with the pages the command
// line leaves to ask. The title follows the page's caption; Back, Next and
// Finish are as the pages' models ask; the placement is applied when the
// window opens and stored when it closes.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "core/AppDiagnostics.h"
#include "core/ProgramOptions.h"
#include "settings/SettingsStore.h"
#include "ui/model/WizardButtons.h"
#include "ui/model/WizardSheet.h"
#include "ui/win/WinPage.h"

namespace quillon {

class CWinSheet : public IWizardSheet {
public:
    CWinSheet(ProgramOptions& options, AppDiagnostics& diagnostics, CSettingsStore& store);
    ~CWinSheet();
    CWinSheet(const CWinSheet&) = delete;
    CWinSheet& operator=(const CWinSheet&) = delete;

    // Shows the wizard modally; returns when it has closed.
    void Run();

    HWND Window() const { return m_hWnd; }
    void OnPageShown(CWinPage& page);
    void SetWizardButtons(unsigned buttons) override;
    // The sheet takes its buttons from its queue in any case.
    void PostWizardButtons(unsigned buttons) override { SetWizardButtons(buttons); }
    void SetFinishText(const std::string& text) override;
    void SetTitle(const std::string& title) override;
    void HideCancelButton() override;
    // A cancel posted to the sheet: it ends the wizard once the current
    // handler has returned.
    void EndWizard() override;
    void PostEndWizard() override { EndWizard(); }

private:
    static int CALLBACK SheetCallback(HWND window, UINT message, LPARAM lParam);
    static LRESULT CALLBACK SheetSubclass(HWND window, UINT message, WPARAM wParam,
                                          LPARAM lParam, UINT_PTR id, DWORD_PTR self);
    void OnInitialized(HWND window);
    void ShowButtons();
    void ApplyStoredPlacement();
    void StorePlacement();

    CSettingsStore& m_store;
    std::vector<std::unique_ptr<CWinPage>> m_pages;
    HWND m_hWnd = nullptr;
    HICON m_hLargeIcon = nullptr;
    HICON m_hSmallIcon = nullptr;
    CSheetButtons m_buttons;
};

}  // namespace quillon
