#pragma once
#include <QString>

class QLabel;

namespace quillon {

// A page's static text: word-wrapped, top-left aligned, plain text unless it
// carries a mnemonic for the field it names.
QLabel* WrappedLabel(const QString& text, const char* objectName = nullptr);

}  // namespace quillon
