#pragma once
// Intro2, the second welcome page: what the program does, where to get help, the version.

#include "ui/model/Intro2PageModel.h"
#include "ui/qt/WizPage.h"

class QLabel;

namespace quillon {

class CWizIntro2 : public CWizPage {
    Q_OBJECT
public:
    explicit CWizIntro2(ProgramOptions* options);

protected:
    void OnInitDialog() override;
    void OnSetActive() override;
    bool OnWizardNext() override;

private:
    QLabel* m_pVersion;  // 1008
    CIntro2PageModel m_model;
};

}  // namespace quillon
