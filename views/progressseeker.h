// Seeking by touch on the now-playing progress bar, and a text on the bar while it has no value.
#ifndef KORVO_VIEWS_PROGRESSSEEKER_H
#define KORVO_VIEWS_PROGRESSSEEKER_H

#include <QObject>
#include <QString>

class QMouseEvent;
class QProgressBar;

class ProgressSeeker : public QObject
{
    Q_OBJECT
public:
    // Watches the bar's mouse and paint events; the seeker is a child of the bar.
    explicit ProgressSeeker(QProgressBar *bar);

    // Whether a tap or a drag may seek now; while not, presses pass on to the bar.
    void setSeekable(bool on);
    bool isSeekable() const { return seekable; }
    // True while a finger is down on the bar: the bar then follows it, not the server.
    bool isDragging() const { return dragging; }
    // The text the bar shows while it holds no value (after a reset), such as "Stopped".
    void setIdleText(const QString &text);
    QString idleText() const { return idle; }

signals:
    // The finger is at this point of the bar, from 0 (start) to 1 (end).
    void seekDragged(double fraction);
    // The finger lifted at this point: seek there.
    void seekRequested(double fraction);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    double fractionAt(const QMouseEvent *mouse) const;
    void follow(double fraction);
    bool paintIdle();

    // The seeker is a child of the bar, so the bar outlives it. Events are told apart by
    // the plain object: they may arrive while the bar is being destroyed, when it is no
    // longer a progress bar.
    QProgressBar *bar;
    QObject *watchedBar;
    QString idle;
    bool seekable = false;
    bool dragging = false;
};

#endif
