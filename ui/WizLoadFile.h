#pragma once
// File page: choose a firmware file, load and validate it, show its header.

#include "ui/FileChooser.h"
#include "ui/WizPage.h"

class QLabel;
class QLineEdit;
class QScrollArea;

namespace quillon {

class CWizLoadFile : public CWizPage {
    Q_OBJECT
public:
    explicit CWizLoadFile(ProgramOptions* options, FileChooser chooser = ChooseFirmwareFile);

    bool FileLoaded() const { return m_bFileLoaded; }
    void OnBrowse();

protected:
    void OnInitDialog() override;
    bool OnWizardNext() override;

private:
    // Loads the path into the record; shows or hides the header accordingly.
    bool Load(const std::string& path);

    FileChooser m_chooser;
    QLineEdit* m_pPath;        // 1005
    QLabel* m_pHeader;         // 1002
    QScrollArea* m_pHeaderBox;  // its sunken box
    bool m_bFileLoaded = false;
};

}  // namespace quillon
