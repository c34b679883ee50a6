#pragma once
// The stored window placement: the 44-byte record of the Windows placement
// call (eleven little-endian 32-bit fields), so one settings value reads the
// same on both systems.

#include <cstdint>
#include <optional>
#include <vector>

#include "settings/SettingsStore.h"

namespace quillon {

// Edges in pixels; right and bottom are exclusive.
struct PlacementRect {
    int32_t m_nLeft = 0;
    int32_t m_nTop = 0;
    int32_t m_nRight = 0;
    int32_t m_nBottom = 0;

    int32_t Width() const { return m_nRight - m_nLeft; }
    int32_t Height() const { return m_nBottom - m_nTop; }
    bool IsValid() const { return Width() > 0 && Height() > 0; }
    bool operator==(const PlacementRect& other) const;
};

struct PlacementSize {
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
};

struct PlacementRecord {
    enum ShowState : int32_t { kShowNormal = 1, kShowMinimized = 2, kShowMaximized = 3 };

    static constexpr int32_t kSize = 44;

    int32_t m_nLength = kSize;
    int32_t m_nFlags = 0;
    int32_t m_nShowCmd = kShowNormal;
    int32_t m_nMinX = -1;
    int32_t m_nMinY = -1;
    int32_t m_nMaxX = -1;
    int32_t m_nMaxY = -1;
    PlacementRect m_normal;

    std::vector<uint8_t> ToBytes() const;
    // Nothing for a value of any other size.
    static std::optional<PlacementRecord> FromBytes(const std::vector<uint8_t>& bytes);
};

// The record kept as "WindowPlacement" in the section "MainWindow": nothing
// when the value is missing, of another size or without a normal rectangle.
std::optional<PlacementRecord> ReadStoredPlacement(const CSettingsStore& store);
// false when it could not be written.
bool StorePlacement(CSettingsStore& store, const PlacementRecord& record);

// The rectangle moved (and if need be shrunk) onto the first work area when
// its title bar lies on none of them: a placement saved on a screen that is
// gone, or with another layout, would otherwise open the window out of reach.
// A rectangle already reachable is returned unchanged. workAreas: the
// screens' work areas, the primary one first.
PlacementRect PullOntoScreen(const PlacementRect& normal,
                             const std::vector<PlacementRect>& workAreas);

// Where a stored rectangle opens: each side at least the pages' minimum (a
// window once shrunk below it would open with its pages cut off) and at most
// the maximum, then pulled onto a screen; a screen smaller than the minimum
// still gets the minimum. The top left corner stays where it was when it can.
PlacementRect FitPlacement(const PlacementRect& normal, const PlacementSize& minimum,
                           const PlacementSize& maximum, const std::vector<PlacementRect>& workAreas);

}  // namespace quillon
