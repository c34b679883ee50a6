#include "ui/model/SelectPortPageModel.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

#include "core/MessageBox.h"
#include "core/NumberReaders.h"
#include "core/ProductCatalogue.h"
#include "modbus/ModbusAddress.h"
#include "ports/PortNames.h"
#include "ui/model/WizardTexts.h"

namespace quillon {

namespace {

constexpr int kPlainPortsUpTo = 30;

std::string AddressRangeText()
{
    char text[128];
    std::snprintf(text, sizeof text,
                  "Error: Modbus control address must be a number between %i and %i, inclusive.",
                  kMinModbusDeviceAddress, kMaxModbusDeviceAddress);
    return text;
}

}  // namespace

int PortNumberInName(const std::string& portName)
{
    const auto digit = std::find_if(portName.begin(), portName.end(),
                                    [](unsigned char c) { return std::isdigit(c) != 0; });
    if (digit == portName.end())
        return -1;
    return ReadWholeNumber(std::string(digit, portName.end()));
}

CSelectPortPageModel::CSelectPortPageModel(ProgramOptions& options) : m_options(options) {}

void CSelectPortPageModel::OnInitDialog(const std::vector<SerialPortInfo>& found)
{
    std::set<int> foundPorts;
    for (const SerialPortInfo& port : found) {
        const int number = PortNumberInName(port.m_strPortName);
        if (number < 0)
            continue;
        const char* protectedNote = IsTlsPort(port.m_strPortName) ? WIZ_SELECTPORT_PROTECTED : "";
        m_items.push_back({port.m_strFriendlyName + protectedNote, number});
        foundPorts.insert(number);
    }
    for (int number = 1; number <= kPlainPortsUpTo; ++number) {
        if (foundPorts.count(number) == 0)
            m_items.push_back({PortLabel(number), number});
    }
}

int CSelectPortPageModel::InitialSelection() const
{
    // The last item with the port's number wins, as when each is selected in turn.
    int selected = m_items.empty() ? -1 : 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].m_nPort == m_options.m_nComPort)
            selected = static_cast<int>(i);
    }
    return selected;
}

std::string CSelectPortPageModel::InitialAddressText() const
{
    const int32_t given = m_options.m_nPassthroughAddress;
    return given == 0 ? "1" : std::to_string(static_cast<uint32_t>(given));
}

std::string CSelectPortPageModel::PromptText() const
{
    return ReplaceProductPlaceholder(WIZ_SELECTPORT_PROMPT, m_options.m_nProductId);
}

std::string CSelectPortPageModel::MeterNoteText() const
{
    return ReplaceProductPlaceholder(WIZ_SELECTPORT_METER_NOTE, m_options.m_nProductId);
}

bool CSelectPortPageModel::MeterControlsShown() const
{
    return IsMeterProduct(m_options.m_nProductId);
}

bool CSelectPortPageModel::OnWizardNext(int selected, const std::string& addressText)
{
    if (selected < 0 || selected >= static_cast<int>(m_items.size())) {
        ShowErrorBox("You must select a COM port.");
        return false;
    }
    m_options.m_nComPort = m_items[static_cast<size_t>(selected)].m_nPort;
    if (IsMeterProduct(m_options.m_nProductId)) {
        m_options.m_nPassthroughAddress = ReadWholeNumber(addressText);
        if (!IsModbusDeviceAddress(m_options.m_nPassthroughAddress)) {
            ShowErrorBox(AddressRangeText());
            return false;
        }
    }
    return true;
}

}  // namespace quillon
