#pragma once
// The clipboard as the log list uses it: open, empty, hand over plain text,
// close. Each step can fail; tests put a failing one in.

#include <memory>
#include <string>

namespace quillon {

class IClipboard {
public:
    virtual ~IClipboard() = default;
    virtual bool Open() = 0;
    virtual bool Empty() = 0;
    virtual bool SetText(const std::string& text) = 0;
    virtual void Close() = 0;
};

// The system clipboard through QClipboard.
std::unique_ptr<IClipboard> MakeSystemClipboard();

}  // namespace quillon
