#pragma once
// Text at the Windows boundary: UTF-8 inside the program, UTF-16 for the wide
// calls, and the system's own words for an error number.

#include <string>

namespace quillon {

std::wstring WidenUtf8(const std::string& text);
std::string NarrowToUtf8(const std::wstring& text);

// FormatMessage's text for a system error number, without its line end.
std::string WindowsErrorText(unsigned long error);

}  // namespace quillon
