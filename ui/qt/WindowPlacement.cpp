#include "ui/qt/WindowPlacement.h"

#include <QWidget>
#include <vector>

namespace quillon {

namespace {

PlacementRect FromQRect(const QRect& rect)
{
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

QRect ToQRect(const PlacementRect& rect)
{
    return QRect(rect.m_nLeft, rect.m_nTop, rect.Width(), rect.Height());
}

}  // namespace

PlacementRecord WindowPlacement::ToRecord() const
{
    PlacementRecord record;
    record.m_nShowCmd = m_nShowCmd;
    record.m_normal = FromQRect(m_normal);
    return record;
}

WindowPlacement WindowPlacement::FromRecord(const PlacementRecord& record)
{
    WindowPlacement placement;
    placement.m_nShowCmd = record.m_nShowCmd;
    placement.m_normal = ToQRect(record.m_normal);
    return placement;
}

QRect FitPlacement(const QRect& normal, const QSize& minimum, const QList<QRect>& screens)
{
    std::vector<PlacementRect> areas;
    for (const QRect& screen : screens)
        areas.push_back(FromQRect(screen));
    const PlacementSize least{minimum.width(), minimum.height()};
    const PlacementSize most{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    return ToQRect(FitPlacement(FromQRect(normal), least, most, areas));
}

}  // namespace quillon
