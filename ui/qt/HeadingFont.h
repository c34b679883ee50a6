#pragma once
#include <QFont>

namespace quillon {

// The pages' heading font: bold, 1.4 times the height of `base`, truncated.
QFont HeadingFont(const QFont& base);

}  // namespace quillon
