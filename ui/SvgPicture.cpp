/*
 * Draws an SVG file as large as the widget allows, centred and with its proportions kept.
 */
#include "ui/SvgPicture.h"

#include <QPainter>

namespace quillon {

CSvgPicture::CSvgPicture(const QString& file, const QString& accessibleName) : m_renderer(file)
{
    setAccessibleName(accessibleName);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CSvgPicture::paintEvent(QPaintEvent*)
{
    QSizeF size = m_renderer.defaultSize();
    // A square drawing in a 200 by 100 widget becomes 100 by 100, with 50 pixels free on either
    // side.
    size.scale(QSizeF(width(), height()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_renderer.render(&painter, target);
}

}  // namespace quillon
