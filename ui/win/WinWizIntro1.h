#pragma once
// The two welcome pages: the warnings in the bold heading font, then the
// welcome with the program's version.

#include "ui/win/WinPage.h"

namespace quillon {

class CWinIntro1 : public CWinPage {
public:
    CWinIntro1(CWinSheet& sheet, ProgramOptions& options);

protected:
    void OnInitDialog() override;
    void OnSetActive() override;
    void OnDestroy() override;

private:
    HFONT m_hBoldFont = nullptr;
};

class CWinIntro2 : public CWinPage {
public:
    CWinIntro2(CWinSheet& sheet, ProgramOptions& options);

protected:
    void OnInitDialog() override;
    void OnSetActive() override;
    bool OnWizardNext() override;
};

}  // namespace quillon
