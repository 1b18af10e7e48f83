// The read and write notifiers of one socket, switched on and off as the waits need them.
#ifndef KORVO_CONTROLLER_SOCKETWATCH_H
#define KORVO_CONTROLLER_SOCKETWATCH_H

#include <QObject>

class QSocketNotifier;

class SocketWatch : public QObject
{
    Q_OBJECT
public:
    explicit SocketWatch(QObject *parent = nullptr) : QObject(parent) {}

    // Watches `fd` for both, in place of the socket watched before.
    void watch(int fd);
    void want(bool reading, bool writing);
    // Watches nothing any more. The notifiers may be the ones calling now: they go once the
    // event loop is back.
    void drop();
    bool isWatching() const { return readNotifier != nullptr; }

    // Whether the socket is ready now, without waiting: a time-out that fires while the event
    // loop had other work may find bytes that have come meanwhile.
    static bool ready(int fd, bool forWriting);

signals:
    void readable();
    void writable();

private:
    QSocketNotifier *readNotifier = nullptr;
    QSocketNotifier *writeNotifier = nullptr;
};

#endif
