// A slider for a finger: a tap anywhere on it moves the handle there, and a drag goes on from
// that point; the value changes once, where the finger lifts.
#ifndef KORVO_VIEWS_FINGERSLIDER_H
#define KORVO_VIEWS_FINGERSLIDER_H

#include <QSlider>

class FingerSlider : public QSlider
{
    Q_OBJECT
public:
    explicit FingerSlider(Qt::Orientation orientation, QWidget *parent = nullptr);

    // The value whose handle is centred on the point, in the slider's own coordinates.
    int valueAt(const QPoint &pos) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Lets go of the handle without a new value: the slider is gone from under the finger.
    void cancelFollowing();

    bool following = false;
};

#endif
