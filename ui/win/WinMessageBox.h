#pragma once
// Message boxes of the Windows wizard, owned by the window in front, so
// they are modal to the wizard while it is up.

#include "core/MessageBox.h"

namespace quillon {

class CWinMessageBox : public IMessageBox {
public:
    MessageAnswer Show(const std::string& text, MessageIcon icon, MessageButtons buttons) override;
};

// The box with the warning icon, for what the operator should know once the
// wizard has gone.
void ShowWarningBox(const std::string& text);

}  // namespace quillon
