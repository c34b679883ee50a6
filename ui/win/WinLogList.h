#pragma once
// The Connect page's log list: lines added at the end (the oldest dropped past
// the cap), the newest kept in view, and a context menu "&Copy to Clipboard"
// (also Ctrl+C) that copies every line.

#include <windows.h>

#include <string>
#include <vector>

namespace quillon {

class CWinLogList {
public:
    // Takes over the list box `list`.
    void Attach(HWND list);
    void Clear();
    void AddLine(const std::string& line);
    std::vector<std::string> Lines() const;

private:
    static LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR self);
    void ShowMenu(LPARAM position);
    void Copy();

    HWND m_hList = nullptr;
    int m_nWidestLine = 0;
};

}  // namespace quillon
