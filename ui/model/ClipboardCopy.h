#pragma once
// "Copy to Clipboard" of the log list: every line in order, joined with the
// system's line end (CR LF on Windows, LF elsewhere), handed over as text.
// The clipboard is an interface: each step can fail with its own message.

#include <memory>
#include <string>
#include <vector>

namespace quillon {

// The log list's one context-menu command.
constexpr char kCopyCommandText[] = "&Copy to Clipboard";

class IClipboard {
public:
    virtual ~IClipboard() = default;
    virtual bool Open() = 0;
    virtual bool Empty() = 0;
    // false when the clipboard refuses the text; std::bad_alloc when there is
    // no memory to hand it over in.
    virtual bool SetText(const std::string& text) = 0;
    virtual void Close() = 0;
};

// The lines as the clipboard receives them; an empty first line leaves no
// separator behind it.
std::string ClipboardText(const std::vector<std::string>& lines);

// Copies the lines; a failure shows its message box and leaves the list as it
// was. A null clipboard is one that cannot be opened.
void CopyLinesToClipboard(const std::vector<std::string>& lines, IClipboard* clipboard);

}  // namespace quillon
