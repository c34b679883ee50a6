#pragma once
// SelectPort: the COM port and, for a meter's firmware, the Modbus address of
// the controller the meter is plugged into; a view over its model.

#include <functional>
#include <vector>

#include "ports/SerialPortDiscovery.h"
#include "ui/model/SelectPortPageModel.h"
#include "ui/qt/WizPage.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace quillon {

using PortLister = std::function<std::vector<SerialPortInfo>()>;

// GetSerialPortList as a value.
std::vector<SerialPortInfo> ListSerialPorts();

class CWizSelectPort : public CWizPage {
    Q_OBJECT
public:
    explicit CWizSelectPort(ProgramOptions* options, PortLister lister = ListSerialPorts);

protected:
    void OnInitDialog() override;
    void OnSetActive() override;
    bool OnWizardNext() override;

private:
    PortLister m_lister;
    QLabel* m_pPrompt;       // 1016
    QComboBox* m_pPorts;     // 1003
    QLabel* m_pQuestion;     // 1019
    QLineEdit* m_pAddress;   // 1018
    QLabel* m_pMeterNote;    // 1020
    CSelectPortPageModel m_model;
};

}  // namespace quillon
