#pragma once
// SelectPort over its model: the drop-down of ports, the meter's question
// with its address field, and the note.

#include "ui/model/SelectPortPageModel.h"
#include "ui/win/WinPage.h"

namespace quillon {

class CWinWizSelectPort : public CWinPage {
public:
    CWinWizSelectPort(CWinSheet& sheet, ProgramOptions& options);

protected:
    void OnInitDialog() override;
    void OnSetActive() override;
    bool OnWizardNext() override;

private:
    void FitPortsToTheirNames() const;

    CSelectPortPageModel m_model;
};

}  // namespace quillon
