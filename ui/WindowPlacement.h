#pragma once
// The stored window placement: the 44-byte record of the Windows placement
// call (eleven little-endian 32-bit fields), so one settings value reads the
// same on both systems. The rectangle is the window's normal geometry.

#include <QList>
#include <QRect>
#include <cstdint>
#include <optional>
#include <vector>

namespace quillon {

struct WindowPlacement {
    enum ShowState : int32_t { kShowNormal = 1, kShowMinimized = 2, kShowMaximized = 3 };

    int32_t m_nLength = kSize;
    int32_t m_nFlags = 0;
    int32_t m_nShowCmd = kShowNormal;
    int32_t m_nMinX = -1;
    int32_t m_nMinY = -1;
    int32_t m_nMaxX = -1;
    int32_t m_nMaxY = -1;
    QRect m_normal;  // stored as left, top, right, bottom (right and bottom exclusive)

    static constexpr int32_t kSize = 44;

    std::vector<uint8_t> ToBytes() const;
    // Nothing for a value of any other size.
    static std::optional<WindowPlacement> FromBytes(const std::vector<uint8_t>& bytes);
};

// The rectangle moved (and if need be shrunk) so that its title bar lies on
// one of the screens: a placement saved on a screen that is gone, or with a
// different layout, would otherwise open the window out of reach. A
// rectangle already reachable is returned unchanged.
QRect PullOntoScreen(const QRect& normal, const QList<QRect>& screens);

}  // namespace quillon
