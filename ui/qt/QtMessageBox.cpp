#include "ui/qt/QtMessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include "core/Usage.h"
#include "ui/model/WizardTexts.h"

namespace quillon {

namespace {

// The usage text lines its options up in columns: preformatted, so the box
// neither wraps its lines nor sets them in a proportional font.
void KeepColumns(QMessageBox& box, const std::string& text)
{
    box.setTextFormat(Qt::RichText);
    box.setText(QStringLiteral("<pre>") + QString::fromStdString(text).toHtmlEscaped() +
                QStringLiteral("</pre>"));
}

}  // namespace

MessageAnswer CQtMessageBox::Show(const std::string& text, MessageIcon icon, MessageButtons buttons)
{
    QMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
                    QStringLiteral(WIZ_SHEET_CAPTION), QString::fromStdString(text),
                    buttons == MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No
                                                     : QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    if (text == UsageText())
        KeepColumns(box, text);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    default:
        return MessageAnswer::Ok;
    }
}

}  // namespace quillon
