#include "ui/qt/SvgPicture.h"

#include <QPainter>

namespace quillon {

CSvgPicture::CSvgPicture(const QString& file, const QString& accessibleName) : m_renderer(file)
{
    setAccessibleName(accessibleName);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CSvgPicture::paintEvent(QPaintEvent*)
{
    const QRectF area = contentsRect();
    QSizeF size = m_renderer.defaultSize();
    size.scale(area.size(), Qt::KeepAspectRatio);
    const QRectF target(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_renderer.render(&painter, target);
}

}  // namespace quillon
