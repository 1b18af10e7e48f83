// The volume keys of the main window: the phone's volume keys and "+" and "-" on a keyboard.
#ifndef KORVO_CONTROLLER_VOLUMEKEYS_H
#define KORVO_CONTROLLER_VOLUMEKEYS_H

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

class VolumeKeys : public QObject
{
    Q_OBJECT
public:
    // A held key steps at most once in this many milliseconds: six steps a second.
    static const int repeatMs = 167;

    // Watches the key presses of the whole application and takes those meant for the
    // window that holds the widget; the object is a child of the widget.
    explicit VolumeKeys(QWidget *widget);

    // +1 for a volume-up key, -1 for a volume-down key, 0 for any other key.
    static int stepOf(const QKeyEvent *key);

signals:
    void stepped(int direction);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> widget;
    QElapsedTimer lastStep;
};

#endif
