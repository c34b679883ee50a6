/*
 * Offers the serial ports found and, when the model asks for it, a field for a meter's address.
 * The dialog's texts are read once at creation and kept as patterns, which each activation fills
 * in again. Next hands the chosen row and the address to the model and returns its answer.
 */
#include "ui/win/WinPortPage.h"

#include "platform/win/WinText.h"
#include "serial/SerialPortDiscovery.h"
#include "ui/win/resource.h"

namespace quillon {

CWinPortPage::CWinPortPage(CWinSheet& sheet, ProgramOptions& options)
    : CWinPage(sheet, options, IDD_SELECTPORT), m_model(options)
{
}

void CWinPortPage::OnInitDialog()
{
    // Keep the wording as the dialog has it: OnSetActive writes over these controls, so a later
    // read would find the product name already filled in.
    m_strPrompt = ItemText(IDC_PORT_PROMPT);
    m_strMeterNote = ItemText(IDC_METER_NOTE);
    std::vector<SerialPortInfo> found;
    GetSerialPortList(found);
    m_model.OnInitDialog(found);
    const HWND ports = Item(IDC_PORTS);
    for (const PortItem& item : m_model.Items())
        SendMessageW(ports, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WidenUtf8(item.m_strLabel).c_str()));
    SendMessageW(ports, CB_SETCURSEL, static_cast<WPARAM>(m_model.InitialSelection()), 0);
    SetItemText(IDC_ADDRESS, m_model.InitialAddressText());
}

void CWinPortPage::OnSetActive()
{
    const bool meter = m_model.MeterControlsShown();
    SetItemText(IDC_PORT_PROMPT, m_model.WithProductName(m_strPrompt));
    ShowItem(IDC_ADDRESS_QUESTION, meter);
    ShowItem(IDC_ADDRESS, meter);
    SetItemText(IDC_METER_NOTE, m_model.WithProductName(m_strMeterNote));
    ShowItem(IDC_METER_NOTE, meter);
}

bool CWinPortPage::OnWizardNext()
{
    const auto selected = static_cast<int>(SendMessageW(Item(IDC_PORTS), CB_GETCURSEL, 0, 0));
    return m_model.OnWizardNext(selected, ItemText(IDC_ADDRESS));
}

}  // namespace quillon
