/*
 * Makes a slider jump to the finger on a left press and follow it until the release. Press, move
 * and release turn the point into a value with valueAt(), while following marks a drag that is
 * handled here; without one, moves and releases go to QSlider. Hiding or disabling the slider ends
 * a drag through cancelFollowing().
 */
#include "views/fingerslider.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

FingerSlider::FingerSlider(Qt::Orientation orientation, QWidget *parent)
    : QSlider(orientation, parent)
{
}

int FingerSlider::valueAt(const QPoint &pos) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // The handle's middle goes to the point, so its travel is the groove less one handle.
    const bool horizontal = orientation() == Qt::Horizontal;
    const int handleLength = horizontal ? handle.width() : handle.height();
    const int start = (horizontal ? groove.x() : groove.y()) + handleLength / 2;
    // A groove of 200 from 0 and a handle of 20 give a start of 10 and a span of 180, so a touch
    // at 100 is 90 along, half the range.
    const int span = qMax(1, (horizontal ? groove.width() : groove.height()) - handleLength);
    const int at = (horizontal ? pos.x() : pos.y()) - start;
    return QStyle::sliderValueFromPosition(minimum(), maximum(), qBound(0, at, span), span,
                                           option.upsideDown);
}

void FingerSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || following) {
        QSlider::mousePressEvent(event);
        return;
    }
    // Held down, the slider only follows the finger; a slider that does not track changes its
    // value when it is let go.
    following = true;
    // Comes before the position, because sliderMoved is emitted only while the slider is down.
    setSliderDown(true);
    setSliderPosition(valueAt(event->position().toPoint()));
    update();
    event->accept();
}

void FingerSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!following) {
        QSlider::mouseMoveEvent(event);
        return;
    }
    setSliderPosition(valueAt(event->position().toPoint()));
    event->accept();
}

void FingerSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!following || event->button() != Qt::LeftButton) {
        QSlider::mouseReleaseEvent(event);
        return;
    }
    following = false;
    // The last point is set while still down; letting go then makes it the value if tracking is
    // off.
    setSliderPosition(valueAt(event->position().toPoint()));
    setSliderDown(false);
    update();
    event->accept();
}

void FingerSlider::cancelFollowing()
{
    if (!following)
        return;
    following = false;
    // Must come before letting go, which would otherwise turn the dragged position into the value.
    // With tracking on, the value has already followed, so nothing is undone.
    setSliderPosition(value());
    setSliderDown(false);
}

void FingerSlider::hideEvent(QHideEvent *event)
{
    cancelFollowing();
    QSlider::hideEvent(event);
}

void FingerSlider::changeEvent(QEvent *event)
{
    // A disabled slider gets no release.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        cancelFollowing();
    QSlider::changeEvent(event);
}
