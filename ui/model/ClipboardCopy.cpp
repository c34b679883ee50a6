#include "ui/model/ClipboardCopy.h"

#include <new>

#include "core/MessageBox.h"

namespace quillon {

namespace {

#ifdef _WIN32
const char kLineEnd[] = "\r\n";
#else
const char kLineEnd[] = "\n";
#endif

// Kept apart from the opening and closing, so that its early returns still reach the caller's
// Close.
void CopyOpened(const std::vector<std::string>& lines, IClipboard& clipboard)
{
    if (!clipboard.Empty()) {
        ShowErrorBox("Cannot empty the clipboard");
        return;
    }
    bool set = false;
    // Covers building the joined text as well as handing it over.
    try {
        set = clipboard.SetText(ClipboardText(lines));
    } catch (const std::bad_alloc&) {
        ShowErrorBox("Unable to allocate memory for clipboard data");
        return;
    }
    if (!set)
        ShowErrorBox("Unable to set clipboard data");
}

}  // namespace

std::string ClipboardText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        // Tests the text, not the position: "", "a" gives just "a".
        if (!text.empty())
            text += kLineEnd;
        text += line;
    }
    return text;
}

void CopyLinesToClipboard(const std::vector<std::string>& lines, IClipboard* clipboard)
{
    if (clipboard == nullptr || !clipboard->Open()) {
        ShowErrorBox("Cannot open the clipboard");
        return;
    }
    CopyOpened(lines, *clipboard);
    clipboard->Close();
}

}  // namespace quillon
