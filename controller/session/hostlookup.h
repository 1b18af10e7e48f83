// The host-name lookup of an attempt, run on a thread of its own so that a slow name server
// never holds the window, and bounded by its own limit.
#ifndef KORVO_CONTROLLER_HOSTLOOKUP_H
#define KORVO_CONTROLLER_HOSTLOOKUP_H

#include <QObject>
#include <memory>
#include <netinet/in.h>

class HostLookup : public QObject
{
    Q_OBJECT
public:
    // A name server that has not answered by then counts as knowing no such host.
    static const int limitSeconds = 10;

    explicit HostLookup(QObject *parent = nullptr);
    ~HostLookup() override;

    // Starts looking the host up; `found` follows, later, on this object's thread. A lookup
    // already under way is forgotten, unless it is of the same host, whose thread then
    // answers this one: one thread at a time waits for a name server that does not answer.
    void start(const QByteArray &host);
    // Forgets the lookup under way: its answer, when it comes, is dropped.
    void cancel();
    bool isActive() const { return pending != nullptr; }

signals:
    // An MpdLookupResult, and the address when the host was found.
    void found(int result, const in_addr &address);

private:
    struct Pending;
    std::shared_ptr<Pending> pending;
    // The last lookup's thread, kept after a cancel() while it still waits.
    std::shared_ptr<Pending> thread;
};

#endif
