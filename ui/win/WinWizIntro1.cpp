#include "ui/win/WinIntroPages.h"

#include "ui/model/WizardButtons.h"
#include "ui/win/HeadingFont.h"
#include "ui/win/WinSheet.h"
#include "ui/win/resource.h"

namespace quillon {

CWinIntro1::CWinIntro1(CWinSheet& sheet, ProgramOptions& options)
    : CWinPage(sheet, options, IDD_INTRO1)
{
}

void CWinIntro1::OnInitDialog()
{
    m_sheet.HideCancelButton();
    m_hBoldFont = CreateHeadingFont(Item(IDC_WARNING1));
    if (m_hBoldFont == nullptr)
        return;
    for (int id : {IDC_WARNING1, IDC_WARNING2})
        SendMessageW(Item(id), WM_SETFONT, reinterpret_cast<WPARAM>(m_hBoldFont), TRUE);
}

void CWinIntro1::OnSetActive()
{
    m_sheet.SetWizardButtons(kWizNext);
}

void CWinIntro1::OnDestroy()
{
    if (m_hBoldFont != nullptr)
        DeleteObject(m_hBoldFont);
    m_hBoldFont = nullptr;
}

CWinIntro2::CWinIntro2(CWinSheet& sheet, ProgramOptions& options)
    : CWinPage(sheet, options, IDD_INTRO2)
{
}

void CWinIntro2::OnInitDialog()
{
    m_sheet.HideCancelButton();
    SetItemText(IDC_VERSION, "v" + m_options.m_strVersion);
}

void CWinIntro2::OnSetActive()
{
    m_sheet.SetWizardButtons(kWizBack | kWizNext);
}

bool CWinIntro2::OnWizardNext()
{
    m_sheet.SetWizardButtons(kWizBack | kWizNext);
    return true;
}

}  // namespace quillon
