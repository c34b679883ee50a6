#include "ui/model/PlacementRecord.h"

#include <algorithm>

namespace quillon {

namespace {

// Eleven fields of 4 bytes make the 44 of kSize; the two must agree.
constexpr int kFieldCount = 11;

const char kSection[] = "MainWindow";
const char kEntry[] = "WindowPlacement";

// How much of the top edge must be on a screen for the window to be dragged back.
constexpr int32_t kReachableWidth = 48;
constexpr int32_t kTitleBarHeight = 24;

void PutField(std::vector<uint8_t>& bytes, int32_t value)
{
    // Shifting an unsigned value gives the same bytes on any machine: 48 is stored as 30 00 00 00
    // and -1 as FF FF FF FF, in hexadecimal.
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(bits >> shift));
}

int32_t GetField(const std::vector<uint8_t>& bytes, int index)
{
    uint32_t bits = 0;
    // Starts at the highest byte, the reverse of PutField's order.
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | bytes[static_cast<size_t>(index * 4 + i)];
    return static_cast<int32_t>(bits);
}

PlacementRect Intersection(const PlacementRect& a, const PlacementRect& b)
{
    // Rectangles that do not overlap give a width or height of zero or less, which fails
    // IsReachable's minimums for a valid window.
    return {std::max(a.m_nLeft, b.m_nLeft), std::max(a.m_nTop, b.m_nTop),
            std::min(a.m_nRight, b.m_nRight), std::min(a.m_nBottom, b.m_nBottom)};
}

bool IsReachable(const PlacementRect& normal, const std::vector<PlacementRect>& workAreas)
{
    const PlacementRect titleBar{normal.m_nLeft, normal.m_nTop, normal.m_nRight,
                                 normal.m_nTop + kTitleBarHeight};
    return std::any_of(workAreas.begin(), workAreas.end(), [&](const PlacementRect& area) {
        const PlacementRect shown = Intersection(area, titleBar);
        // One area must show enough in both directions; a window smaller than the limits must show
        // its full size. On an area from 0 to 1920, a wide window at left 1872 shows 48 pixels and
        // passes, while at 1880 it shows 40 and fails.
        return shown.Width() >= std::min(kReachableWidth, normal.Width()) &&
               shown.Height() >= std::min(kTitleBarHeight, normal.Height());
    });
}

}  // namespace

bool PlacementRect::operator==(const PlacementRect& other) const
{
    return m_nLeft == other.m_nLeft && m_nTop == other.m_nTop && m_nRight == other.m_nRight &&
           m_nBottom == other.m_nBottom;
}

std::vector<uint8_t> PlacementRecord::ToBytes() const
{
    std::vector<uint8_t> bytes;
    bytes.reserve(kSize);
    for (const int32_t field :
         {m_nLength, m_nFlags, m_nShowCmd, m_nMinX, m_nMinY, m_nMaxX, m_nMaxY, m_normal.m_nLeft,
          m_normal.m_nTop, m_normal.m_nRight, m_normal.m_nBottom})
        PutField(bytes, field);
    return bytes;
}

std::optional<PlacementRecord> PlacementRecord::FromBytes(const std::vector<uint8_t>& bytes)
{
    // GetField does not check its index, so the exact size must be settled first.
    if (bytes.size() != static_cast<size_t>(kSize))
        return std::nullopt;
    int32_t fields[kFieldCount];
    for (int i = 0; i < kFieldCount; ++i)
        fields[i] = GetField(bytes, i);
    PlacementRecord record;
    record.m_nLength = fields[0];
    record.m_nFlags = fields[1];
    record.m_nShowCmd = fields[2];
    record.m_nMinX = fields[3];
    record.m_nMinY = fields[4];
    record.m_nMaxX = fields[5];
    record.m_nMaxY = fields[6];
    record.m_normal = {fields[7], fields[8], fields[9], fields[10]};
    return record;
}

std::optional<PlacementRecord> ReadStoredPlacement(const CSettingsStore& store)
{
    std::vector<uint8_t> bytes;
    if (!store.GetProfileBinary(kSection, kEntry, bytes))
        return std::nullopt;
    std::optional<PlacementRecord> record = PlacementRecord::FromBytes(bytes);
    if (!record || !record->m_normal.IsValid())
        return std::nullopt;
    return record;
}

bool StorePlacement(CSettingsStore& store, const PlacementRecord& record)
{
    return store.WriteProfileBinary(kSection, kEntry, record.ToBytes());
}

PlacementRect PullOntoScreen(const PlacementRect& normal,
                             const std::vector<PlacementRect>& workAreas)
{
    // With no work area known there is nothing to move to, and front() needs at least one.
    if (workAreas.empty() || IsReachable(normal, workAreas))
        return normal;
    const PlacementRect& area = workAreas.front();
    // Capping the size first keeps the upper limits below from falling under the lower ones, which
    // std::clamp requires. On an area of 1920 by 1040 at 0, 0, the rectangle 2500, 100, 3300, 700
    // keeps its 800 by 600; left is clamped to 1120 and top stays 100, giving 1120, 100, 1920,
    // 700.
    const int32_t width = std::min(normal.Width(), area.Width());
    const int32_t height = std::min(normal.Height(), area.Height());
    const int32_t left = std::clamp(normal.m_nLeft, area.m_nLeft, area.m_nRight - width);
    const int32_t top = std::clamp(normal.m_nTop, area.m_nTop, area.m_nBottom - height);
    return {left, top, left + width, top + height};
}

PlacementRect FitPlacement(const PlacementRect& normal, const PlacementSize& minimum,
                           const PlacementSize& maximum, const std::vector<PlacementRect>& workAreas)
{
    const int32_t width =
        std::clamp(normal.Width(), minimum.m_nWidth, std::max(minimum.m_nWidth, maximum.m_nWidth));
    const int32_t height =
        std::clamp(normal.Height(), minimum.m_nHeight, std::max(minimum.m_nHeight, maximum.m_nHeight));
    const PlacementRect pulled =
        PullOntoScreen({normal.m_nLeft, normal.m_nTop, normal.m_nLeft + width, normal.m_nTop + height}, workAreas);
    return {pulled.m_nLeft, pulled.m_nTop, pulled.m_nLeft + std::max(pulled.Width(), minimum.m_nWidth),
            pulled.m_nTop + std::max(pulled.Height(), minimum.m_nHeight)};
}

}  // namespace quillon
