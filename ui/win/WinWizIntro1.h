#pragma once
// Intro1, the first welcome page: the warnings in the bold heading font.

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
    HFONT m_hBoldFont = nullptr;
};

}  // namespace quillon
