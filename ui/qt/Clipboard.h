#pragma once
// The system clipboard for the log list's copy (ui/model/ClipboardCopy.h);
// tests put a failing one in.

#include <memory>

#include "ui/model/ClipboardCopy.h"

namespace quillon {

// The system clipboard through QClipboard.
std::unique_ptr<IClipboard> MakeSystemClipboard();

}  // namespace quillon
