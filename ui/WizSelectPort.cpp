#include "ui/WizSelectPort.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "core/NumberReaders.h"
#include "core/ProductCatalogue.h"
#include "modbus/ModbusAddress.h"
#include "platform/MessageBox.h"
#include "platform/PortNames.h"
#include "ui/WizardTexts.h"
#include "ui/WrappedLabel.h"

namespace quillon {

namespace {

constexpr int kPlainPortsUpTo = 30;

// The number that begins at the first digit of a port name, if any.
std::optional<int> PortNumber(const std::string& portName)
{
    const auto digit = std::find_if(portName.begin(), portName.end(),
                                    [](unsigned char c) { return std::isdigit(c) != 0; });
    if (digit == portName.end())
        return std::nullopt;
    return ReadWholeNumber(std::string(digit, portName.end()));
}

std::string AddressRangeText()
{
    char text[128];
    std::snprintf(text, sizeof text,
                  "Error: Modbus control address must be a number between %i and %i, inclusive.",
                  kMinModbusDeviceAddress, kMaxModbusDeviceAddress);
    return text;
}

}  // namespace

std::vector<SerialPortInfo> ListSerialPorts()
{
    std::vector<SerialPortInfo> ports;
    GetSerialPortList(ports);
    return ports;
}

CWizSelectPort::CWizSelectPort(ProgramOptions* options, PortLister lister)
    : CWizPage(options, kSelectPortCaption),
      m_lister(std::move(lister)),
      m_pPrompt(WrappedLabel(
          QStringLiteral("Please &select the serial port to which the %p is connected."))),
      m_pPorts(new QComboBox),
      m_pQuestion(WrappedLabel(QStringLiteral(
          "This firmware file is for a meter, which must be programmed while connected to a "
          "Kestrana controller.  What is the Modbus &address of the controller to which the "
          "meter is connected?"))),
      m_pAddress(new QLineEdit),
      m_pMeterNote(WrappedLabel(QStringLiteral(
          "Note: The Kestrana controller should be powered on at this time.\n\nNote: The %p "
          "should be disconnected from the controller.  No other devices should be connected "
          "to the controller's meter port.")))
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

    auto* note = WrappedLabel(QStringLiteral(
        "(Note: For most computers, the control will be connected to COM1.)\nIf the control has "
        "RS-485 connected, disconnect it before continuing."));

    // The drop-down and the edit are indented as on the page they come from.
    auto* indented = new QGridLayout;
    indented->setColumnMinimumWidth(0, HorizontalDlu(43));
    indented->setColumnStretch(1, 138);
    indented->setColumnStretch(2, 79);
    indented->addWidget(m_pPorts, 0, 1);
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
    m_strPrompt = m_pPrompt->text();
    m_strMeterNote = m_pMeterNote->text();
    FillPortList();
    SelectCurrentPort();
    const int32_t given = m_pOptions->m_nPassthroughAddress;
    m_pAddress->setText(given == 0 ? QStringLiteral("1")
                                   : QString::number(static_cast<uint32_t>(given)));
}

void CWizSelectPort::FillPortList()
{
    for (const SerialPortInfo& port : m_lister()) {
        const std::optional<int> number = PortNumber(port.m_strPortName);
        if (!number)
            continue;
        m_pPorts->addItem(QString::fromStdString(port.m_strFriendlyName), *number);
        m_foundPorts.insert(*number);
    }
    for (int number = 1; number <= kPlainPortsUpTo; ++number) {
        if (m_foundPorts.count(number) == 0)
            m_pPorts->addItem(QString::fromStdString(PortLabel(number)), number);
    }
}

void CWizSelectPort::SelectCurrentPort()
{
    // The last item with the port's number wins, as when each is selected in turn.
    int selected = -1;
    for (int i = 0; i < m_pPorts->count(); ++i) {
        if (m_pPorts->itemData(i).toInt() == m_pOptions->m_nComPort)
            selected = i;
    }
    m_pPorts->setCurrentIndex(selected >= 0 ? selected : 0);
}

QString CWizSelectPort::WithProductName(const QString& text) const
{
    return QString::fromStdString(
        ReplaceProductPlaceholder(text.toStdString(), m_pOptions->m_nProductId));
}

void CWizSelectPort::OnSetActive()
{
    const bool meter = IsMeterProduct(m_pOptions->m_nProductId);
    m_pPrompt->setText(WithProductName(m_strPrompt));
    m_pQuestion->setVisible(meter);
    m_pAddress->setVisible(meter);
    m_pMeterNote->setText(WithProductName(m_strMeterNote));
    m_pMeterNote->setVisible(meter);
}

bool CWizSelectPort::OnWizardNext()
{
    if (m_pPorts->currentIndex() < 0) {
        ShowErrorBox("You must select a COM port.");
        return false;
    }
    m_pOptions->m_nComPort = m_pPorts->currentData().toInt();
    if (IsMeterProduct(m_pOptions->m_nProductId)) {
        m_pOptions->m_nPassthroughAddress = ReadWholeNumber(m_pAddress->text().toStdString());
        if (!IsModbusDeviceAddress(m_pOptions->m_nPassthroughAddress)) {
            ShowErrorBox(AddressRangeText());
            return false;
        }
    }
    return true;
}

}  // namespace quillon
