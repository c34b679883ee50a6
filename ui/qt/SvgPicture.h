#pragma once
// A picture drawn from an SVG file at whatever size and scale it is shown,
// keeping its proportions.

#include <QSvgRenderer>
#include <QWidget>

namespace quillon {

class CSvgPicture : public QWidget {
    Q_OBJECT
public:
    CSvgPicture(const QString& file, const QString& accessibleName);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer m_renderer;
};

}  // namespace quillon
