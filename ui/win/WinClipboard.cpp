/*
 * Hands one text to the clipboard as UTF-16 in a movable global block; Open and Empty must have
 * succeeded first.
 */
#include "ui/win/WinClipboard.h"

#include <cstring>
#include <new>

#include "platform/win/WinText.h"

namespace quillon {

bool CWinClipboard::SetText(const std::string& text)
{
    const std::wstring wide = WidenUtf8(text);
    // One more character for the terminating null.
    const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (block == nullptr)
        throw std::bad_alloc();
    void* target = GlobalLock(block);
    if (target == nullptr) {
        GlobalFree(block);
        throw std::bad_alloc();
    }
    std::memcpy(target, wide.c_str(), bytes);
    GlobalUnlock(block);
    // On success the system owns the block, so it is freed here only on failure.
    if (SetClipboardData(CF_UNICODETEXT, block) == nullptr) {
        GlobalFree(block);
        return false;
    }
    return true;
}

}  // namespace quillon
