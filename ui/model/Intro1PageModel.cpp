#include "ui/model/Intro1PageModel.h"

#include "ui/model/WizardButtons.h"

namespace quillon {

void CIntro1PageModel::OnInitDialog(IWizardSheet& sheet) const
{
    sheet.HideCancelButton();
}

void CIntro1PageModel::OnSetActive(IWizardSheet& sheet) const
{
    sheet.SetWizardButtons(kWizNext);
}

}  // namespace quillon
