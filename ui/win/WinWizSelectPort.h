#pragma once
// The port page over its model: the drop-down of ports, the meter's question
// with its address field, and the note.

#include "ui/model/PortPageModel.h"
#include "ui/win/WinPage.h"

namespace quillon {

class CWinPortPage : public CWinPage {
public:
    CWinPortPage(CWinSheet& sheet, ProgramOptions& options);

protected:
    void OnInitDialog() override;
    void OnSetActive() override;
    bool OnWizardNext() override;

private:
    void FitPortsToTheirNames() const;

    CPortPageModel m_model;
    std::string m_strPrompt;
    std::string m_strMeterNote;
};

}  // namespace quillon
