/*
 * Shows a modal Qt message box over the active window and turns the button that closed it into a
 * MessageAnswer.
 */
#include "ui/QtMessageBox.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>

#include "core/Usage.h"
#include "ui/WizardTexts.h"

namespace quillon {

namespace {

// The usage text lines its options up in columns; those need a fixed-width font.
void KeepColumns(QMessageBox& box)
{
    // The label is found by the object name Qt gives it; if none has that name, the font stays as
    // it is.
    if (QLabel* label = box.findChild<QLabel*>("qt_msgbox_label"))
        label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

}  // namespace

MessageAnswer CQtMessageBox::Show(const std::string& text, MessageIcon icon, MessageButtons buttons)
{
    QMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
                    QString::fromUtf8(kSheetCaption), QString::fromStdString(text),
                    buttons == MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No
                                                     : QMessageBox::Ok,
                    QApplication::activeWindow());
    // Left to itself, Qt guesses the format and could show a text with tags in it as rich text.
    box.setTextFormat(Qt::PlainText);
    if (text == UsageText())
        KeepColumns(box);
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
