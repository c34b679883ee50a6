#include "ui/qt/WizIntro2.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/model/WizardTexts.h"
#include "ui/qt/PropertySheetMainWindow.h"
#include "ui/qt/WrappedLabel.h"

namespace quillon {

CWizIntro2::CWizIntro2(ProgramOptions* options)
    : CWizPage(options, WizardPage::Intro2),
      m_pVersion(new QLabel(QStringLiteral(WIZ_INTRO2_VERSION))),
      m_model(*options)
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
    m_model.OnInitDialog(*Sheet());
    m_pVersion->setText(QString::fromStdString(m_model.VersionText()));
}

void CWizIntro2::OnSetActive()
{
    m_model.OnSetActive(*Sheet());
}

bool CWizIntro2::OnWizardNext()
{
    return m_model.OnWizardNext(*Sheet());
}

}  // namespace quillon
