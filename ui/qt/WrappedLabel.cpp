#include "ui/qt/WrappedLabel.h"

#include <QLabel>

namespace quillon {

QLabel* WrappedLabel(const QString& text, const char* objectName)
{
    auto* label = new QLabel(text);
    if (objectName != nullptr)
        label->setObjectName(QString::fromUtf8(objectName));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace quillon
