#pragma once
// A verdict picture: a 32-bit bitmap resource with alpha, drawn into an
// owner-drawn static over whatever lies behind it.

#include <windows.h>

namespace quillon {

class CWinPicture {
public:
    CWinPicture() = default;
    ~CWinPicture();
    CWinPicture(const CWinPicture&) = delete;
    CWinPicture& operator=(const CWinPicture&) = delete;

    // The resource drawn for the screen's scale: `large` above 144 dots per inch.
    void Load(int normal, int large, HWND control);
    // Over `background`, the colour of what the picture lies on.
    void Draw(const DRAWITEMSTRUCT& item, HBRUSH background) const;

private:
    HBITMAP m_hBitmap = nullptr;
    int m_nSize = 0;
};

}  // namespace quillon
