#include "ui/win/WinWizSelectPort.h"

#include <algorithm>

#include "platform/win/WinText.h"
#include "ports/SerialPortDiscovery.h"
#include "ui/win/resource.h"

namespace quillon {

namespace {
// The page's texts end this far from its right edge.
constexpr LONG kRightMarginDlu = 7;
}  // namespace

CWinWizSelectPort::CWinWizSelectPort(CWinSheet& sheet, ProgramOptions& options)
    : CWinPage(sheet, options, WizardPage::SelectPort, IDD_WIZSELECTPORT), m_model(options)
{
}

void CWinWizSelectPort::OnInitDialog()
{
    std::vector<SerialPortInfo> found;
    GetSerialPortList(found);
    m_model.OnInitDialog(found);
    const HWND ports = Item(IDC_PORTS);
    for (const PortItem& item : m_model.Items())
        SendMessageW(ports, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WidenUtf8(item.m_strLabel).c_str()));
    SendMessageW(ports, CB_SETCURSEL, static_cast<WPARAM>(m_model.InitialSelection()), 0);
    FitPortsToTheirNames();
    SetItemText(IDC_ADDRESS, m_model.InitialAddressText());
}

// A port on a device server is named by its friendly name and URL, often
// longer than the drop-down: it then grows up to the page's margin and its
// list to the longest name, so ports that differ only at the end of the URL
// can be told apart, closed or open.
void CWinWizSelectPort::FitPortsToTheirNames() const
{
    const HWND ports = Item(IDC_PORTS);
    int widest = 0;
    for (const PortItem& item : m_model.Items())
        widest = std::max(widest, TextWidth(ports, WidenUtf8(item.m_strLabel)));
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    RECT frame{};
    if (!GetComboBoxInfo(ports, &info) || !GetWindowRect(ports, &frame))
        return;
    MapWindowPoints(nullptr, Window(), reinterpret_cast<POINT*>(&frame), 2);
    // The frame's borders and arrow, and the text's own margins.
    const LONG around = (frame.right - frame.left) - (info.rcItem.right - info.rcItem.left) +
                        4 * GetSystemMetrics(SM_CXEDGE);
    RECT margin{0, 0, kRightMarginDlu, 0};
    MapDialogRect(Window(), &margin);
    RECT page{};
    GetClientRect(Window(), &page);
    const LONG width = std::min<LONG>(widest + around, page.right - margin.right - frame.left);
    if (width > frame.right - frame.left) {
        RECT dropped{};
        SendMessageW(ports, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
        SetWindowPos(ports, nullptr, 0, 0, width, dropped.bottom - dropped.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SendMessageW(ports, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(widest + around), 0);
}

void CWinWizSelectPort::OnSetActive()
{
    const bool meter = m_model.MeterControlsShown();
    SetItemText(IDC_PORT_PROMPT, m_model.PromptText());
    ShowItem(IDC_ADDRESS_QUESTION, meter);
    ShowItem(IDC_ADDRESS, meter);
    SetItemText(IDC_METER_NOTE, m_model.MeterNoteText());
    ShowItem(IDC_METER_NOTE, meter);
}

bool CWinWizSelectPort::OnWizardNext()
{
    const auto selected = static_cast<int>(SendMessageW(Item(IDC_PORTS), CB_GETCURSEL, 0, 0));
    return m_model.OnWizardNext(selected, ItemText(IDC_ADDRESS));
}

}  // namespace quillon
