#pragma once
// The stored window placement in Qt's terms: the 44-byte record of
// ui/model/PlacementRecord.h with its rectangle as a QRect (the window's
// normal geometry), and where it opens.

#include <QList>
#include <QRect>
#include <QSize>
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

// FitPlacement of the placement record with Qt's rectangles, at least
// `minimum` and without a maximum.
QRect FitPlacement(const QRect& normal, const QSize& minimum, const QList<QRect>& screens);

}  // namespace quillon
