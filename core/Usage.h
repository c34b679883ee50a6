#pragma once
#include <string>

namespace quillon {

// The usage text, lines separated by line ends, no line end after the last.
const std::string& UsageText();

// The usage text in one error box with an OK button.
void ShowUsage();

}  // namespace quillon
