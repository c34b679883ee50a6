#include "ui/qt/WizIntro1.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/model/WizardTexts.h"
#include "ui/qt/HeadingFont.h"
#include "ui/qt/PropertySheetMainWindow.h"
#include "ui/qt/WrappedLabel.h"

namespace quillon {

CWizIntro1::CWizIntro1(ProgramOptions* options)
    : CWizPage(options, WizardPage::Intro1),
      m_pWarning1(WrappedLabel(QStringLiteral(WIZ_INTRO1_WARNING1), "warning1011")),
      m_pWarning2(WrappedLabel(QStringLiteral(WIZ_INTRO1_WARNING2), "warning1012"))
{
    auto* layout = new QVBoxLayout(this);
    // The two warnings share the page as their boxes do: 75 and 78 units tall.
    layout->addWidget(m_pWarning1, 75);
    layout->addWidget(m_pWarning2, 78);
    SetDialogSize(274, 178);
}

void CWizIntro1::OnInitDialog()
{
    m_model.OnInitDialog(*Sheet());
    const QFont heading = HeadingFont(m_pWarning1->font());
    m_pWarning1->setFont(heading);
    m_pWarning2->setFont(heading);
}

void CWizIntro1::OnSetActive()
{
    m_model.OnSetActive(*Sheet());
}

}  // namespace quillon
