#include "ui/qt/WizLoadFile.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/model/WizardTexts.h"

namespace quillon {

CWizLoadFile::CWizLoadFile(ProgramOptions* options, FileChooser chooser)
    : CWizPage(options, WizardPage::LoadFile),
      m_chooser(std::move(chooser)),
      m_pPath(new QLineEdit),
      m_pHeader(new QLabel),
      m_pHeaderBox(new QScrollArea),
      m_model(*options)
{
    auto* group = new QGroupBox(QStringLiteral(WIZ_LOADFILE_GROUP));
    auto* prompt = new QLabel(QStringLiteral(WIZ_LOADFILE_PROMPT));
    prompt->setBuddy(m_pPath);
    m_pPath->setObjectName(QStringLiteral("path1005"));
    m_pPath->setAccessibleName(QStringLiteral("Firmware file"));
    auto* browse = new QPushButton(QStringLiteral(WIZ_LOADFILE_BROWSE));
    browse->setObjectName(QStringLiteral("browse1001"));
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &CWizLoadFile::OnBrowse);

    auto* groupLayout = new QGridLayout(group);
    groupLayout->addWidget(prompt, 0, 0, 1, 2);
    // The edit and the button keep their 176 : 47 proportion.
    groupLayout->addWidget(m_pPath, 1, 0);
    groupLayout->addWidget(browse, 1, 1);
    groupLayout->setColumnStretch(0, 176);
    groupLayout->setColumnStretch(1, 47);
    groupLayout->setColumnMinimumWidth(1, HorizontalDlu(47));

    m_pHeader->setObjectName(QStringLiteral("header1002"));
    m_pHeader->setTextFormat(Qt::PlainText);
    m_pHeader->setWordWrap(true);
    m_pHeader->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pHeader->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_pHeader->setMargin(HorizontalDlu(2));
    // A header may hold up to 1023 characters: the sunken box scrolls.
    m_pHeaderBox->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_pHeaderBox->setWidgetResizable(true);
    m_pHeaderBox->setWidget(m_pHeader);
    m_pHeaderBox->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    group->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    layout->addWidget(group);
    layout->addSpacing(VerticalDlu(12));
    // The header takes the rest of the page; without one the space stays empty.
    layout->addWidget(m_pHeaderBox, 1);
    layout->addStretch(0);
    SetDialogSize(275, 178);
}

void CWizLoadFile::OnInitDialog()
{
    m_model.OnInitDialog();
    ShowFile();
}

void CWizLoadFile::OnBrowse()
{
    if (m_model.OnBrowse(m_chooser(this, m_pPath->text().toStdString())))
        ShowFile();
}

void CWizLoadFile::ShowFile()
{
    m_pHeader->setText(QString::fromStdString(m_model.HeaderText()));
    m_pHeaderBox->setVisible(m_model.FileLoaded());
    m_pPath->setText(QString::fromStdString(m_model.PathText()));
}

bool CWizLoadFile::OnWizardNext()
{
    return m_model.OnWizardNext();
}

}  // namespace quillon
