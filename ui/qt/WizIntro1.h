#pragma once
// Intro1, the first welcome page: the two warnings in the heading font.

#include "ui/model/Intro1PageModel.h"
#include "ui/qt/WizPage.h"

class QLabel;

namespace quillon {

class CWizIntro1 : public CWizPage {
    Q_OBJECT
public:
    explicit CWizIntro1(ProgramOptions* options);

protected:
    void OnInitDialog() override;
    void OnSetActive() override;

private:
    QLabel* m_pWarning1;  // 1011
    QLabel* m_pWarning2;  // 1012
    CIntro1PageModel m_model;
};

}  // namespace quillon
