#include "ui/qt/HeadingFont.h"

#include <QFontInfo>

namespace quillon {

QFont HeadingFont(const QFont& base)
{
    QFont heading(base);
    heading.setBold(true);
    heading.setPixelSize(QFontInfo(base).pixelSize() * 14 / 10);
    return heading;
}

}  // namespace quillon
