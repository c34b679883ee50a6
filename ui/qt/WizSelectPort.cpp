#include "ui/qt/WizSelectPort.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "ui/model/WizardTexts.h"
#include "ui/qt/WrappedLabel.h"

namespace quillon {

std::vector<SerialPortInfo> ListSerialPorts()
{
    std::vector<SerialPortInfo> ports;
    GetSerialPortList(ports);
    return ports;
}

CWizSelectPort::CWizSelectPort(ProgramOptions* options, PortLister lister)
    : CWizPage(options, WizardPage::SelectPort),
      m_lister(std::move(lister)),
      m_pPrompt(WrappedLabel(QStringLiteral(WIZ_SELECTPORT_PROMPT))),
      m_pPorts(new QComboBox),
      m_pQuestion(WrappedLabel(QStringLiteral(WIZ_SELECTPORT_QUESTION))),
      m_pAddress(new QLineEdit),
      m_pMeterNote(WrappedLabel(QStringLiteral(WIZ_SELECTPORT_METER_NOTE))),
      m_model(*options)
{
    m_pPrompt->setTextFormat(Qt::AutoText);
    m_pPrompt->setBuddy(m_pPorts);
    m_pQuestion->setTextFormat(Qt::AutoText);
    m_pQuestion->setBuddy(m_pAddress);
    m_pPorts->setObjectName(QStringLiteral("ports1003"));
    m_pPorts->setAccessibleName(QStringLiteral("Serial port"));
    m_pPorts->setMaxVisibleItems(12);
    m_pAddress->setObjectName(QStringLiteral("address1018"));
    m_pAddress->setAccessibleName(QStringLiteral("Modbus address of the controller"));
    m_pAddress->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_pAddress));
    m_pAddress->setMaximumWidth(HorizontalDlu(40));
    m_pQuestion->setObjectName(QStringLiteral("question1019"));
    m_pMeterNote->setObjectName(QStringLiteral("note1020"));

    auto* note = WrappedLabel(QStringLiteral(WIZ_SELECTPORT_NOTE));

    // The drop-down and the edit are indented as on the page they come from.
    auto* indented = new QGridLayout;
    indented->setColumnMinimumWidth(0, HorizontalDlu(43));
    indented->setColumnStretch(1, 138);
    indented->setColumnStretch(2, 79);
    // A port on a device server is named by its friendly name and URL, often
    // longer than the drop-down: it then grows to the page's edge, so ports
    // that differ only at the end of the URL can be told apart when closed.
    m_pPorts->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_pPorts->setMinimumWidth(HorizontalDlu(138));
    indented->addWidget(m_pPorts, 0, 1, 1, 2, Qt::AlignLeft);
    auto* address = new QGridLayout;
    address->setColumnMinimumWidth(0, HorizontalDlu(43));
    address->addWidget(m_pAddress, 0, 1);
    address->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pPrompt);
    layout->addLayout(indented);
    layout->addWidget(note);
    layout->addWidget(m_pQuestion);
    layout->addLayout(address);
    layout->addWidget(m_pMeterNote);
    layout->addStretch(1);
    SetDialogSize(274, 178);
}

void CWizSelectPort::OnInitDialog()
{
    m_model.OnInitDialog(m_lister());
    for (const PortItem& item : m_model.Items())
        m_pPorts->addItem(QString::fromStdString(item.m_strLabel), item.m_nPort);
    m_pPorts->setCurrentIndex(m_model.InitialSelection());
    m_pAddress->setText(QString::fromStdString(m_model.InitialAddressText()));
}

void CWizSelectPort::OnSetActive()
{
    const bool meter = m_model.MeterControlsShown();
    m_pPrompt->setText(QString::fromStdString(m_model.PromptText()));
    m_pQuestion->setVisible(meter);
    m_pAddress->setVisible(meter);
    m_pMeterNote->setText(QString::fromStdString(m_model.MeterNoteText()));
    m_pMeterNote->setVisible(meter);
}

bool CWizSelectPort::OnWizardNext()
{
    return m_model.OnWizardNext(m_pPorts->currentIndex(), m_pAddress->text().toStdString());
}

}  // namespace quillon
