#pragma once
// Intro1, the first welcome page: the warnings in the bold heading font.

#include "ui/model/Intro1PageModel.h"
#include "ui/win/WinPage.h"

namespace quillon {

class CWinWizIntro1 : public CWinPage {
public:
    CWinWizIntro1(CWinSheet& sheet, ProgramOptions& options);

protected:
    void OnInitDialog() override;
    void OnSetActive() override;
    void OnDestroy() override;

private:
    CIntro1PageModel m_model;
    HFONT m_hBoldFont = nullptr;
};

}  // namespace quillon
