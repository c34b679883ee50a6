#pragma once
// Intro2, the second welcome page: what the program does, where to get help,
// and the program's version.

#include "ui/model/Intro2PageModel.h"
#include "ui/win/WinPage.h"

namespace quillon {

class CWinWizIntro2 : public CWinPage {
public:
    CWinWizIntro2(CWinSheet& sheet, ProgramOptions& options);

protected:
    void OnInitDialog() override;
    void OnSetActive() override;
    bool OnWizardNext() override;

private:
    CIntro2PageModel m_model;
};

}  // namespace quillon
