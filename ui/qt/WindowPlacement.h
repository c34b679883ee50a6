#pragma once
// The stored window placement in Qt's terms: the 44-byte record of
// ui/model/PlacementRecord.h with its rectangle as a QRect (the window's
// normal geometry), and its pull back onto the screens.

#include <QList>
#include <QRect>
#include <cstdint>

#include "ui/model/PlacementRecord.h"

namespace quillon {

struct WindowPlacement {
    using ShowState = PlacementRecord::ShowState;
    static constexpr ShowState kShowNormal = PlacementRecord::kShowNormal;
    static constexpr ShowState kShowMinimized = PlacementRecord::kShowMinimized;
    static constexpr ShowState kShowMaximized = PlacementRecord::kShowMaximized;

    int32_t m_nShowCmd = kShowNormal;
    QRect m_normal;

    PlacementRecord ToRecord() const;
    static WindowPlacement FromRecord(const PlacementRecord& record);
};

// PullOntoScreen of the placement record with Qt's rectangles.
QRect PullOntoScreen(const QRect& normal, const QList<QRect>& screens);

}  // namespace quillon
