// Whether the window is out of sight: hidden, minimised, or its application hidden or
// suspended, as a phone's shell makes it when the screen is locked.
#ifndef KORVO_CONTROLLER_WINDOWPRESENCE_H
#define KORVO_CONTROLLER_WINDOWPRESENCE_H

#include <QObject>

class QWidget;

class WindowPresence : public QObject
{
    Q_OBJECT
public:
    explicit WindowPresence(QWidget *window, QObject *parent = nullptr);

    bool isHidden() const { return hidden; }

signals:
    void hiddenChanged(bool hidden);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void check();

    QWidget *window;
    bool hidden = true;
};

#endif
