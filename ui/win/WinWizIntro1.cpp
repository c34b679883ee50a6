/*
 * Sets both warnings in one heading font, made when the dialog is created and deleted when it
 * goes, and leaves the page's other behaviour to its model.
 */
#include "ui/win/WinWizIntro1.h"

#include "ui/win/HeadingFont.h"
#include "ui/win/resource.h"
#include "ui/win/WinSheet.h"

namespace quillon {

CWinWizIntro1::CWinWizIntro1(CWinSheet& sheet, ProgramOptions& options)
    : CWinPage(sheet, options, WizardPage::Intro1, IDD_WIZINTRO1)
{
}

void CWinWizIntro1::OnInitDialog()
{
    m_model.OnInitDialog(m_sheet);
    m_hBoldFont = CreateHeadingFont(Item(IDC_WARNING1));
    // Without the font the warnings stay readable in the dialog's own.
    if (m_hBoldFont == nullptr)
        return;
    for (int id : {IDC_WARNING1, IDC_WARNING2})
        SendMessageW(Item(id), WM_SETFONT, reinterpret_cast<WPARAM>(m_hBoldFont), TRUE);
}

void CWinWizIntro1::OnSetActive()
{
    m_model.OnSetActive(m_sheet);
}

void CWinWizIntro1::OnDestroy()
{
    if (m_hBoldFont != nullptr)
        DeleteObject(m_hBoldFont);
    m_hBoldFont = nullptr;
}

}  // namespace quillon
