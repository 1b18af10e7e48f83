#include "views/coverarea.h"

#include <QPainter>

CoverArea::CoverArea(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CoverArea::setCover(const QImage &cover)
{
    image = cover;
    face = QPixmap();
    update();
}

QSize CoverArea::sizeHint() const
{
    return QSize(200, 200);
}

// The cover gives up room first: the texts and controls below it always fit.
QSize CoverArea::minimumSizeHint() const
{
    return QSize(0, 0);
}

QRect CoverArea::imageRect() const
{
    if (image.isNull() || width() <= 0 || height() <= 0)
        return QRect();
    const QSize shown = image.size().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
}

void CoverArea::resizeEvent(QResizeEvent *event)
{
    face = QPixmap();
    QWidget::resizeEvent(event);
}

// Without a cover a plain square of the palette's middle tone holds its room, so that every
// song's page looks alike.
QRect CoverArea::placeholderRect() const
{
    if (!image.isNull() || width() <= 0 || height() <= 0)
        return QRect();
    const int side = qMin(width(), height());
    return QRect((width() - side) / 2, (height() - side) / 2, side, side);
}

void CoverArea::paintEvent(QPaintEvent *)
{
    const QRect target = imageRect();
    if (target.isEmpty()) {
        const QRect square = placeholderRect();
        if (!square.isEmpty())
            QPainter(this).fillRect(square, palette().color(QPalette::Mid));
        return;
    }
    const qreal ratio = devicePixelRatioF();
    if (face.isNull()) {
        face = QPixmap::fromImage(
            image.scaled(target.size() * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        face.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    painter.drawPixmap(target.topLeft(), face);
}
