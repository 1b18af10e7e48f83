// A short sign of what a control just did ("45%", "Repeat on"), shown for about a second over
// the window without taking part in its layout.
#ifndef KORVO_VIEWS_FEEDBACKOVERLAY_H
#define KORVO_VIEWS_FEEDBACKOVERLAY_H

#include <QLabel>
#include <QTimer>

class FeedbackOverlay : public QLabel
{
    Q_OBJECT
public:
    // Floats over the parent, centred on it, and follows its size; it is the parent's child.
    explicit FeedbackOverlay(QWidget *parent);

    static constexpr int shownMs = 1000;

    QTimer *hideTimer() { return &timer; }

public slots:
    // Shows the text for shownMs; a new text replaces the one shown and starts over.
    void showText(const QString &text);
    // "45%": the volume, in percent.
    void showVolume(int percent);
    // "Repeat on" or "Repeat off".
    // The volume of the stream that plays on this device.
    void showPhoneVolume(int percent);
    void showRepeat(bool on);
    // "Random on" or "Random off".
    void showRandom(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void place();

    QTimer timer;
};

#endif
