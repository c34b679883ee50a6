#include "ui/qt/WizIntro2.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/model/WizardTexts.h"
#include "ui/qt/PropertySheetMainWindow.h"
#include "ui/qt/WrappedLabel.h"

namespace quillon {

namespace {

const char kIntroText[] = "This program will update the firmware in your Kestrana product.";
const char kNoticeText[] =
    "For help with your Kestrana product, visit our support web site "
    "www.kestrana.com/support or write to support@kestrana.com.\n"
    "\n"
    "Important: Please ensure that the Kestrana product is connected to your computer and is "
    "turned off.\n"
    "\n"
    "Select 'Next' to begin.";

}  // namespace

CWizIntro2::CWizIntro2(ProgramOptions* options)
    : CWizPage(options, kWelcomeCaption), m_pVersion(new QLabel(QStringLiteral("version")))
{
    m_pVersion->setObjectName(QStringLiteral("version1008"));
    m_pVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel* notice = WrappedLabel(QString::fromUtf8(kNoticeText));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WrappedLabel(QString::fromUtf8(kIntroText)));
    layout->addSpacing(VerticalDlu(9));
    layout->addWidget(notice, 1);
    layout->addWidget(m_pVersion);
    SetDialogSize(274, 178);
}

void CWizIntro2::OnInitDialog()
{
    Sheet()->HideCancelButton();
    m_pVersion->setText(QStringLiteral("v") + QString::fromStdString(m_pOptions->m_strVersion));
}

void CWizIntro2::OnSetActive()
{
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
}

bool CWizIntro2::OnWizardNext()
{
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    return true;
}

}  // namespace quillon
