#include "views/progressseeker.h"

#include <QMouseEvent>
#include <QProgressBar>
#include <QStyleOptionProgressBar>
#include <QStylePainter>

ProgressSeeker::ProgressSeeker(QProgressBar *bar) : QObject(bar), bar(bar), watchedBar(bar)
{
    setObjectName(QStringLiteral("korvo_progressseeker"));
    bar->installEventFilter(this);
}

void ProgressSeeker::setSeekable(bool on)
{
    seekable = on;
}

void ProgressSeeker::setIdleText(const QString &text)
{
    if (text == idle)
        return;
    idle = text;
    bar->update();
}

// The point under the finger as a part of the bar's length. A pixel covers the span from its
// coordinate to the next, so its middle is taken; a tap on the middle pixel is half-way.
double ProgressSeeker::fractionAt(const QMouseEvent *mouse) const
{
    const int width = bar->width();
    if (width <= 0)
        return 0.0;
    double fraction = (mouse->position().x() + 0.5) / width;
    fraction = qBound(0.0, fraction, 1.0);
    // A bar drawn from the right fills from the right.
    if (bar->invertedAppearance() != (bar->layoutDirection() == Qt::RightToLeft))
        fraction = 1.0 - fraction;
    return fraction;
}

void ProgressSeeker::follow(double fraction)
{
    const int span = bar->maximum() - bar->minimum();
    bar->setValue(bar->minimum() + qRound(fraction * span));
    emit seekDragged(fraction);
}

bool ProgressSeeker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != watchedBar)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !seekable)
            return false;
        dragging = true;
        follow(fractionAt(mouse));
        return true;
    }
    case QEvent::MouseMove:
        if (!dragging)
            return false;
        follow(fractionAt(static_cast<QMouseEvent *>(event)));
        return true;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!dragging || mouse->button() != Qt::LeftButton)
            return false;
        dragging = false;
        const double fraction = fractionAt(mouse);
        follow(fraction);
        emit seekRequested(fraction);
        return true;
    }
    case QEvent::Paint:
        return paintIdle();
    default:
        return false;
    }
}

// A reset bar shows no text of its own; this draws the bar as it would be drawn, with the
// idle text in it. A bar that holds a value paints itself.
bool ProgressSeeker::paintIdle()
{
    if (idle.isEmpty() || bar->value() >= bar->minimum())
        return false;
    QStyleOptionProgressBar option;
    option.initFrom(bar);
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.progress = bar->value();
    option.textAlignment = bar->alignment();
    option.textVisible = true;
    option.text = idle;
    option.invertedAppearance = bar->invertedAppearance();
    option.bottomToTop = bar->textDirection() == QProgressBar::BottomToTop;
    QStylePainter painter(bar);
    painter.drawControl(QStyle::CE_ProgressBar, option);
    return true;
}
