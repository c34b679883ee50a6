/*
 * Connects the second welcome page to its model, which supplies the version text, acts on the
 * sheet at each activation and answers whether Next may proceed.
 */
#include "ui/win/WinWizIntro2.h"

#include "ui/win/resource.h"
#include "ui/win/WinSheet.h"

namespace quillon {

CWinWizIntro2::CWinWizIntro2(CWinSheet& sheet, ProgramOptions& options)
    : CWinPage(sheet, options, WizardPage::Intro2, IDD_WIZINTRO2), m_model(options)
{
}

void CWinWizIntro2::OnInitDialog()
{
    m_model.OnInitDialog(m_sheet);
    SetItemText(IDC_VERSION, m_model.VersionText());
}

void CWinWizIntro2::OnSetActive()
{
    m_model.OnSetActive(m_sheet);
}

bool CWinWizIntro2::OnWizardNext()
{
    return m_model.OnWizardNext(m_sheet);
}

}  // namespace quillon
