#include "ui/win/WinWizIntro2.h"

#include "ui/model/WizardButtons.h"
#include "ui/win/WinSheet.h"
#include "ui/win/resource.h"

namespace quillon {

CWinWizIntro2::CWinWizIntro2(CWinSheet& sheet, ProgramOptions& options)
    : CWinPage(sheet, options, WizardPage::Intro2, IDD_WIZINTRO2)
{
}

void CWinWizIntro2::OnInitDialog()
{
    m_sheet.HideCancelButton();
    SetItemText(IDC_VERSION, "v" + m_options.m_strVersion);
}

void CWinWizIntro2::OnSetActive()
{
    m_sheet.SetWizardButtons(kWizBack | kWizNext);
}

bool CWinWizIntro2::OnWizardNext()
{
    m_sheet.SetWizardButtons(kWizBack | kWizNext);
    return true;
}

}  // namespace quillon
