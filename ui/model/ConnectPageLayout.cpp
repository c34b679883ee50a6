#include "ui/model/ConnectPageLayout.h"

namespace quillon {

namespace {

// The list across the page; the picture centred over it.
constexpr DialogRect kLog{7, 54, 260, 74};
constexpr DialogRect kPicture{103, 58, 67, 62};
// Between related controls.
constexpr int32_t kGap = 4;

}  // namespace

bool DialogRect::operator==(const DialogRect& other) const
{
    return m_nX == other.m_nX && m_nY == other.m_nY && m_nWidth == other.m_nWidth && m_nHeight == other.m_nHeight;
}

ConnectMiddle ConnectMiddleLayout(bool logBesidePicture)
{
    if (!logBesidePicture)
        return {kLog, kPicture};
    // The picture's right edge on the list's; its height and top as before.
    const DialogRect picture{kLog.Right() - kPicture.m_nWidth, kPicture.m_nY, kPicture.m_nWidth, kPicture.m_nHeight};
    const DialogRect log{kLog.m_nX, kLog.m_nY, picture.m_nX - kGap - kLog.m_nX, kLog.m_nHeight};
    return {log, picture};
}

}  // namespace quillon
