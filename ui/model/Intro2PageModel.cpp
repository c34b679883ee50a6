#include "ui/model/Intro2PageModel.h"

#include "ui/model/WizardButtons.h"

namespace quillon {

void CIntro2PageModel::OnInitDialog(IWizardSheet& sheet) const
{
    sheet.HideCancelButton();
}

std::string CIntro2PageModel::VersionText() const
{
    return "v" + m_options.m_strVersion;
}

void CIntro2PageModel::OnSetActive(IWizardSheet& sheet) const
{
    sheet.SetWizardButtons(kWizBack | kWizNext);
}

bool CIntro2PageModel::OnWizardNext(IWizardSheet& sheet) const
{
    sheet.SetWizardButtons(kWizBack | kWizNext);
    return true;
}

}  // namespace quillon
