#pragma once
// SelectPort's rules: the list (discovered ports by their friendly names,
// a port inside TLS saying so, numbered from the first digit of their port
// names, then COM1 to COM30 not found), the selection (the last item of the remembered port, else the
// first), the controller's address for a meter's firmware (1 when none was
// given; 1 to 247 on Next), and the prompt and the meter's note with "%p" as
// the product's name on every showing.

#include <string>
#include <vector>

#include "core/ProgramOptions.h"
#include "ports/SerialPortDiscovery.h"

namespace quillon {

struct PortItem {
    std::string m_strLabel;
    int m_nPort = 0;
};

class CSelectPortPageModel {
public:
    explicit CSelectPortPageModel(ProgramOptions& options);

    // The page's first showing: the list from the discovered ports.
    void OnInitDialog(const std::vector<SerialPortInfo>& found);

    const std::vector<PortItem>& Items() const { return m_items; }
    // The item selected at first; -1 when the list is empty.
    int InitialSelection() const;
    // What the address field shows at first.
    std::string InitialAddressText() const;

    // Every showing: the page's texts with the product's name for "%p".
    std::string PromptText() const;
    std::string MeterNoteText() const;
    // The meter's question, its address field and its note show only for a meter.
    bool MeterControlsShown() const;

    // selected: the item chosen, -1 for none. false (after its message box)
    // keeps the page; a refused address stays in the record.
    bool OnWizardNext(int selected, const std::string& addressText);

private:
    ProgramOptions& m_options;
    std::vector<PortItem> m_items;
};

// The number that begins at the first digit of a port name, or -1 for none.
int PortNumberInName(const std::string& portName);

}  // namespace quillon
