#pragma once
// Intro1's rules: the sheet's Cancel button goes when the page is first shown,
// and only Next is enabled on it.

#include "ui/model/WizardSheet.h"

namespace quillon {

class CIntro1PageModel {
public:
    void OnInitDialog(IWizardSheet& sheet) const;
    void OnSetActive(IWizardSheet& sheet) const;
};

}  // namespace quillon
