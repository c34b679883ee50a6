#pragma once
// The wizard's message boxes: QMessageBox over the active window, titled with
// the loader's caption.

#include "core/MessageBox.h"

namespace quillon {

class CQtMessageBox : public IMessageBox {
public:
    MessageAnswer Show(const std::string& text, MessageIcon icon, MessageButtons buttons) override;
};

}  // namespace quillon
