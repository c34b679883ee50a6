#include "ui/qt/FileChooser.h"

#include <QFileDialog>
#include <QFileInfo>

#include "ui/model/LoadFilePageModel.h"

namespace quillon {

std::optional<std::string> ChooseFirmwareFile(QWidget* parent, const std::string& start)
{
    QFileDialog dialog(parent, QString::fromUtf8(kBrowseTitle));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QString::fromUtf8(kFirmwareExtension));
    // Qt reads the patterns from the brackets of each name.
    QStringList filters;
    for (const FileFilter& filter : kBrowseFilters)
        filters << QString::fromUtf8(filter.m_pszName);
    dialog.setNameFilters(filters);
    if (!start.empty()) {
        const QFileInfo startInfo(QString::fromStdString(start));
        dialog.setDirectory(startInfo.absolutePath());
        dialog.selectFile(startInfo.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace quillon
