#pragma once
// The bold heading font of Intro1 and Connect: the control's font,
// bold, 1.4 times its height.

#include <windows.h>

namespace quillon {

// A font the caller owns, or null when it cannot be made.
HFONT CreateHeadingFont(HWND control);

}  // namespace quillon
