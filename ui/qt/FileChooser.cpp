#include "ui/qt/FileChooser.h"

#include <QFileDialog>
#include <QFileInfo>

namespace quillon {

std::optional<std::string> ChooseFirmwareFile(QWidget* parent, const std::string& start)
{
    QFileDialog dialog(parent, QStringLiteral("Open Kestrana Firmware File"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("ktc"));
    // "*" rather than "*.*": Linux file names need no extension.
    dialog.setNameFilters({QStringLiteral("Kestrana Corp Firmware Files (*.ktc)"),
                           QStringLiteral("All Files (*)")});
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
