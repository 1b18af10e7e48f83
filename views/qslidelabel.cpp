#include "views/qslidelabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTimeLine>

// One slide takes half a second; the time line's other defaults (ease-in-out, 40 ms steps)
// give the motion.
static const int slideMs = 500;

QSlideLabel::QSlideLabel(const QString &text, QWidget *parent)
    : QFrame(parent, Qt::WindowFlags()), timeLine(new QTimeLine(slideMs, this)), text(text)
{
    setMinimumHeight(QFontMetrics(font()).height() + 3);
    connect(timeLine, SIGNAL(valueChanged(qreal)), this, SLOT(animationStep(qreal)));
    connect(timeLine, SIGNAL(finished()), this, SLOT(animationOver()));
}

void QSlideLabel::queueText(const QString &text)
{
    queue.append(text);
    if (timeLine->state() != QTimeLine::Running)
        timeLine->start();
}

void QSlideLabel::animationStep(qreal)
{
    // Painting reads the time line's value itself; every step is drawn at once.
    repaint();
}

void QSlideLabel::animationOver()
{
    text = queue.takeFirst();
    if (!queue.isEmpty())
        timeLine->start();
}

void QSlideLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    const int flags = Qt::AlignLeft | Qt::AlignVCenter;
    if (timeLine->state() == QTimeLine::Running) {
        const int d = int(h * timeLine->currentValue());
        painter.drawText(QRect(0, -d, w, h), flags, text);
        painter.drawText(QRect(0, h - d, w, h), flags, queue.first());
    } else {
        painter.drawText(QRect(0, 0, w, h), flags, text);
    }
}
