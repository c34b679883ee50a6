#pragma once
// The Windows clipboard for the log list: the text as CF_UNICODETEXT (the
// system offers it as CF_TEXT too).

#include <windows.h>

#include "ui/model/ClipboardCopy.h"

namespace quillon {

class CWinClipboard : public IClipboard {
public:
    explicit CWinClipboard(HWND owner) : m_hOwner(owner) {}
    bool Open() override { return OpenClipboard(m_hOwner) != FALSE; }
    bool Empty() override { return EmptyClipboard() != FALSE; }
    bool SetText(const std::string& text) override;
    void Close() override { CloseClipboard(); }

private:
    HWND m_hOwner;
};

}  // namespace quillon
