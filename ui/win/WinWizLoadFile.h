#pragma once
// LoadFile over its model: the path field, Browse with the open-file
// dialog, and the loaded file's header.

#include "ui/model/LoadFilePageModel.h"
#include "ui/win/WinPage.h"

namespace quillon {

class CWinWizLoadFile : public CWinPage {
public:
    CWinWizLoadFile(CWinSheet& sheet, ProgramOptions& options);

protected:
    void OnInitDialog() override;
    bool OnWizardNext() override { return m_model.OnWizardNext(); }
    void OnCommand(int id, int code) override;

private:
    void ShowFile();
    std::optional<std::string> ChooseFile() const;

    CLoadFilePageModel m_model;
};

}  // namespace quillon
