// Turns a stylus press held on a widget into a right-button press, for the platform's stylus mode.
#ifndef KORVO_PLATFORM_STYLUSFILTER_H
#define KORVO_PLATFORM_STYLUSFILTER_H

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QTimer>

class QWidget;

class StylusFilter : public QObject
{
    Q_OBJECT
public:
    // Watches the widget's mouse presses; the filter is a child of the widget.
    explicit StylusFilter(QWidget *target);

    static const int holdMs = 700;
    QTimer *holdTimer() { return &timer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void held();

private:
    QPointer<QWidget> target;
    QTimer timer;
    QPointF pressPos;
    QPointF pressGlobalPos;
    Qt::KeyboardModifiers pressModifiers;
    bool holdDelivered = false;
};

#endif
