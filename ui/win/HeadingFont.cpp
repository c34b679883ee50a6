/*
 * Builds a new font from a control's current one and leaves the original untouched.
 */
#include "ui/win/HeadingFont.h"

namespace quillon {

HFONT CreateHeadingFont(HWND control)
{
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    LOGFONTW description{};
    if (font == nullptr || GetObjectW(font, sizeof description, &description) == 0)
        return nullptr;
    // Zero lets GDI match the width to the new height.
    description.lfWidth = 0;
    description.lfWeight = FW_BOLD;
    // The sign survives and the fraction is cut: -12 becomes -16.
    description.lfHeight = static_cast<LONG>(description.lfHeight * 1.4);
    return CreateFontIndirectW(&description);
}

}  // namespace quillon
