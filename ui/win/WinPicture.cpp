/*
 * Loads a bitmap with alpha and blends it, centred, into an owner-drawn control. Load picks the
 * resource by the control's size and premultiplies its pixels once; Draw then only reads the
 * bitmap. When nothing could be loaded, Draw paints just the background.
 */
#include "ui/win/WinPicture.h"

#include <algorithm>

namespace quillon {

namespace {

// AlphaBlend takes colours already multiplied by their alpha.
void Premultiply(HBITMAP bitmap)
{
    DIBSECTION section{};
    // GetObjectW fills a whole DIBSECTION only for a DIB section; a plain bitmap gives a smaller
    // size.
    if (GetObjectW(bitmap, sizeof section, &section) != sizeof section || section.dsBm.bmBits == nullptr ||
        section.dsBm.bmBitsPixel != 32)
        return;
    auto* pixel = static_cast<BYTE*>(section.dsBm.bmBits);
    const size_t count = static_cast<size_t>(section.dsBm.bmWidth) * static_cast<size_t>(std::abs(section.dsBm.bmHeight));
    // Rows of 32-bit pixels have no padding, so the bitmap is walked as one run. The fourth byte
    // is the alpha: a colour of 200 at alpha 128 becomes 200 * 128 / 255 = 100.
    for (size_t i = 0; i < count; ++i, pixel += 4) {
        for (int c = 0; c < 3; ++c)
            pixel[c] = static_cast<BYTE>(pixel[c] * pixel[3] / 255);
    }
}

}  // namespace

CWinPicture::~CWinPicture()
{
    if (m_hBitmap != nullptr)
        DeleteObject(m_hBitmap);
}

void CWinPicture::Load(int normal, int large, HWND control)
{
    RECT client{};
    GetClientRect(control, &client);
    const int side = std::min(client.right, client.bottom);
    const int resource = side > 150 ? large : normal;
    // LR_CREATEDIBSECTION gives Premultiply pixels it can reach and change.
    m_hBitmap = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource),
                                                IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (m_hBitmap == nullptr)
        return;
    Premultiply(m_hBitmap);
    BITMAP info{};
    GetObjectW(m_hBitmap, sizeof info, &info);
    m_nSize = info.bmWidth;
}

void CWinPicture::Draw(const DRAWITEMSTRUCT& item, HBRUSH background) const
{
    const RECT& area = item.rcItem;
    FillRect(item.hDC, &area, background);
    if (m_hBitmap == nullptr)
        return;
    // The picture shrinks to fit but is never enlarged: a size of 96 in an area of 200 by 120
    // stays 96, at offsets 52 and 12.
    const int side = std::min({static_cast<int>(area.right - area.left), static_cast<int>(area.bottom - area.top), m_nSize});
    const int left = area.left + (area.right - area.left - side) / 2;
    const int top = area.top + (area.bottom - area.top - side) / 2;
    HDC source = CreateCompatibleDC(item.hDC);
    const HGDIOBJ previous = SelectObject(source, m_hBitmap);
    SetStretchBltMode(item.hDC, HALFTONE);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(item.hDC, left, top, side, side, source, 0, 0, m_nSize, m_nSize, blend);
    SelectObject(source, previous);
    DeleteDC(source);
}

}  // namespace quillon
