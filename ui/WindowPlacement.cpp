/*
 * Converts a window placement to and from its stored bytes and brings a rectangle that lies off
 * the screens back onto one. ToBytes and FromBytes must keep the same field order.
 */
#include "ui/WindowPlacement.h"

#include <algorithm>

namespace quillon {

namespace {

constexpr int kFieldCount = 11;

void PutField(std::vector<uint8_t>& bytes, int32_t value)
{
    // Unsigned, so that negative coordinates shift cleanly; the low byte goes first: 44 becomes 2C
    // 00 00 00.
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(bits >> shift));
}

int32_t GetField(const std::vector<uint8_t>& bytes, int index)
{
    uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | bytes[static_cast<size_t>(index * 4 + i)];
    return static_cast<int32_t>(bits);
}

// How much of the top edge must be on a screen for the window to be dragged back.
constexpr int kReachableWidth = 48;
constexpr int kTitleBarHeight = 24;

bool IsReachable(const QRect& normal, const QList<QRect>& screens)
{
    const QRect titleBar(normal.left(), normal.top(), normal.width(), kTitleBarHeight);
    return std::any_of(screens.begin(), screens.end(), [&](const QRect& screen) {
        const QRect shown = screen.intersected(titleBar);
        // A window smaller than the limits need only show whole. One 800 wide at x = 1900 on a
        // 1920 wide screen shows 20 of the 48 pixels and fails.
        return shown.width() >= std::min(kReachableWidth, normal.width()) &&
               shown.height() >= std::min(kTitleBarHeight, normal.height());
    });
}

}  // namespace

std::vector<uint8_t> WindowPlacement::ToBytes() const
{
    std::vector<uint8_t> bytes;
    bytes.reserve(kSize);
    // QRect::right() is left + width - 1, so the exclusive edge is computed: left 100 and width
    // 800 store 900, and FromBytes takes the 1 off again.
    for (const int32_t field :
         {m_nLength, m_nFlags, m_nShowCmd, m_nMinX, m_nMinY, m_nMaxX, m_nMaxY, m_normal.left(),
          m_normal.top(), m_normal.left() + m_normal.width(), m_normal.top() + m_normal.height()})
        PutField(bytes, field);
    return bytes;
}

std::optional<WindowPlacement> WindowPlacement::FromBytes(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() != static_cast<size_t>(kSize))
        return std::nullopt;
    int32_t fields[kFieldCount];
    for (int i = 0; i < kFieldCount; ++i)
        fields[i] = GetField(bytes, i);
    WindowPlacement placement;
    placement.m_nLength = fields[0];
    placement.m_nFlags = fields[1];
    placement.m_nShowCmd = fields[2];
    placement.m_nMinX = fields[3];
    placement.m_nMinY = fields[4];
    placement.m_nMaxX = fields[5];
    placement.m_nMaxY = fields[6];
    placement.m_normal = QRect(QPoint(fields[7], fields[8]), QPoint(fields[9] - 1, fields[10] - 1));
    return placement;
}

QRect PullOntoScreen(const QRect& normal, const QList<QRect>& screens)
{
    if (screens.isEmpty() || IsReachable(normal, screens))
        return normal;
    const QRect& screen = screens.front();
    // Shrinking comes first: a window wider or higher than the screen would give clamp a lower
    // bound above its upper one.
    QRect placed(normal.topLeft(), normal.size().boundedTo(screen.size()));
    // On a screen from 0 to 1919, a window 800 wide saved at x = 2500 moves to 1920 - 800 = 1120.
    placed.moveLeft(std::clamp(placed.left(), screen.left(), screen.right() + 1 - placed.width()));
    placed.moveTop(std::clamp(placed.top(), screen.top(), screen.bottom() + 1 - placed.height()));
    return placed;
}

}  // namespace quillon
