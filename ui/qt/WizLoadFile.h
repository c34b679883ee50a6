#pragma once
// LoadFile: the path field, Browse and the loaded file's header, over its
// model.

#include "ui/model/LoadFilePageModel.h"
#include "ui/qt/FileChooser.h"
#include "ui/qt/WizPage.h"

class QLabel;
class QLineEdit;
class QScrollArea;

namespace quillon {

class CWizLoadFile : public CWizPage {
    Q_OBJECT
public:
    explicit CWizLoadFile(ProgramOptions* options, FileChooser chooser = ChooseFirmwareFile);

    bool FileLoaded() const { return m_model.FileLoaded(); }
    void OnBrowse();

protected:
    void OnInitDialog() override;
    bool OnWizardNext() override;

private:
    void ShowFile();

    FileChooser m_chooser;
    QLineEdit* m_pPath;        // 1005
    QLabel* m_pHeader;         // 1002
    QScrollArea* m_pHeaderBox;  // its sunken box
    CLoadFilePageModel m_model;
};

}  // namespace quillon
