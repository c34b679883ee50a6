#include "ui/WizIntro1.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/HeadingFont.h"
#include "ui/PropertySheetMainWindow.h"
#include "ui/WizardTexts.h"

namespace quillon {

namespace {

QLabel* WarningLabel(const char* text, const char* name)
{
    auto* label = new QLabel(QString::fromUtf8(text));
    label->setObjectName(QString::fromUtf8(name));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

}  // namespace

CWizIntro1::CWizIntro1(ProgramOptions* options)
    : CWizPage(options, kWelcomeCaption),
      m_pWarning1(WarningLabel("WARNING: If attempts to upload firmware fail, you may need to return "
                               "the product to your Kestrana dealer for service.",
                               "warning1011")),
      m_pWarning2(WarningLabel("WARNING: Firmware updates may overwrite custom setpoints and "
                               "configurations.  Be sure to save programmed settings before "
                               "performing a firmware update.",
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
    // Changes the button layout of the whole sheet, so Cancel stays away on later pages too.
    // Escape and the close box still go through the sheet's reject().
    Sheet()->HideCancelButton();
    // Computed once, before either label changes, so both warnings get the same size. Deriving it
    // again from a label already set would enlarge it twice.
    const QFont heading = HeadingFont(m_pWarning1->font());
    m_pWarning1->setFont(heading);
    m_pWarning2->setFont(heading);
}

void CWizIntro1::OnSetActive()
{
    Sheet()->SetWizardButtons(kWizNext);
}

}  // namespace quillon
