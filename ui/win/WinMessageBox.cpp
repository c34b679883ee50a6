#include "ui/win/WinMessageBox.h"

#include <windows.h>

#include "platform/win/WinText.h"
#include "ui/model/WizardTexts.h"

namespace quillon {

namespace {

int ShowBox(const std::string& text, UINT style)
{
    return MessageBoxW(GetActiveWindow(), WidenUtf8(text).c_str(), WidenUtf8(WIZ_SHEET_CAPTION).c_str(),
                       style | MB_SETFOREGROUND);
}

}  // namespace

MessageAnswer CWinMessageBox::Show(const std::string& text, MessageIcon icon, MessageButtons buttons)
{
    const UINT iconStyle = icon == MessageIcon::Error ? MB_ICONERROR : MB_ICONINFORMATION;
    // Anything but a clear yes, even a box that failed to open, counts as no.
    if (buttons == MessageButtons::YesNo)
        return ShowBox(text, iconStyle | MB_YESNO) == IDYES ? MessageAnswer::Yes : MessageAnswer::No;
    ShowBox(text, iconStyle | MB_OK);
    return MessageAnswer::Ok;
}

void ShowWarningBox(const std::string& text)
{
    ShowBox(text, MB_ICONWARNING | MB_OK);
}

}  // namespace quillon
