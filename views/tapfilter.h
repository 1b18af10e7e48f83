// A tap on a widget that has no click of its own (a label): a press and a release of the
// finger or the mouse's first button that stays within the platform's drag distance.
#ifndef KORVO_VIEWS_TAPFILTER_H
#define KORVO_VIEWS_TAPFILTER_H

#include <QObject>
#include <QPoint>

class QWidget;

class TapFilter : public QObject
{
    Q_OBJECT
public:
    // Watches the widget, and goes with it.
    explicit TapFilter(QWidget *widget);

signals:
    void tapped();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPoint pressedAt;
    bool pressed = false;
};

#endif
