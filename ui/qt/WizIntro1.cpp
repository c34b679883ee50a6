#include "ui/qt/WizIntro1.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/model/WizardTexts.h"
#include "ui/qt/HeadingFont.h"
#include "ui/qt/PropertySheetMainWindow.h"
#include "ui/qt/WrappedLabel.h"

namespace quillon {

CWizIntro1::CWizIntro1(ProgramOptions* options)
    : CWizPage(options, kWelcomeCaption),
      m_pWarning1(WrappedLabel(QStringLiteral("WARNING: If attempts to upload firmware fail, you "
                                              "may need to return the product to your Kestrana "
                                              "dealer for service."),
                               "warning1011")),
      m_pWarning2(WrappedLabel(QStringLiteral("WARNING: Firmware updates may overwrite custom "
                                              "setpoints and configurations.  Be sure to save "
                                              "programmed settings before performing a firmware "
                                              "update."),
                               "warning1012"))
{
    auto* layout = new QVBoxLayout(this);
    // The two warnings share the page as their boxes do: 75 and 78 units tall.
    layout->addWidget(m_pWarning1, 75);
    layout->addWidget(m_pWarning2, 78);
    SetDialogSize(274, 178);
}

void CWizIntro1::OnInitDialog()
{
    Sheet()->HideCancelButton();
    const QFont heading = HeadingFont(m_pWarning1->font());
    m_pWarning1->setFont(heading);
    m_pWarning2->setFont(heading);
}

void CWizIntro1::OnSetActive()
{
    Sheet()->SetWizardButtons(kWizNext);
}

}  // namespace quillon
