#pragma once
// A page of the wizard sheet. The sheet calls Activate on every showing:
// OnInitDialog the first time, then OnSetActive. Next asks OnWizardNext (false
// stays on the page), Back runs OnWizardBack before the previous page shows,
// Finish runs OnWizardFinish, and a cancel asks QueryCancel first.

#include <QWizardPage>

#include "core/ProgramOptions.h"
#include "ui/model/PageSet.h"

namespace quillon {

class CPropertySheetMainWindow;

class CWizPage : public QWizardPage {
    Q_OBJECT
public:
    CWizPage(ProgramOptions* options, WizardPage page);

    WizardPage Page() const { return m_page; }
    // The page's size in dialog units: word-wrapped labels would otherwise
    // ask for a narrow, tall page and the sheet would open far too high.
    QSize sizeHint() const override;
    void Activate();

    virtual void OnWizardFinish() {}
    // true lets the sheet close.
    virtual bool QueryCancel() { return true; }

protected:
    virtual void OnInitDialog() {}
    virtual void OnSetActive() {}
    virtual bool OnWizardNext() { return true; }
    virtual void OnWizardBack() {}

    CPropertySheetMainWindow* Sheet() const;
    // The size of a page in dialog units of this page's font, as a minimum size.
    void SetDialogSize(int widthDlu, int heightDlu);
    // Vertical dialog units in pixels of this page's font.
    int VerticalDlu(int dlu) const;
    int HorizontalDlu(int dlu) const;

    ProgramOptions* m_pOptions;

private:
    bool validatePage() override { return OnWizardNext(); }
    void cleanupPage() override { OnWizardBack(); }

    WizardPage m_page;
    bool m_bInitialised = false;
};

}  // namespace quillon
