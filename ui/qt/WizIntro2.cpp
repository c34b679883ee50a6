#include "ui/qt/WizIntro2.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/model/WizardTexts.h"
#include "ui/qt/PropertySheetMainWindow.h"
#include "ui/qt/WrappedLabel.h"

namespace quillon {

CWizIntro2::CWizIntro2(ProgramOptions* options)
    : CWizPage(options, WizardPage::Intro2), m_pVersion(new QLabel(QStringLiteral(WIZ_INTRO2_VERSION)))
{
    m_pVersion->setObjectName(QStringLiteral("version1008"));
    m_pVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel* notice = WrappedLabel(QStringLiteral(WIZ_INTRO2_NOTICE));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WrappedLabel(QStringLiteral(WIZ_INTRO2_PURPOSE)));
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
