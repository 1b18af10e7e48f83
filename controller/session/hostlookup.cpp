#include "controller/session/hostlookup.h"

#include <QMetaObject>
#include <QPointer>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "protocol/lookup.h"

// What the lookup's thread and this object share. The thread holds its own reference, so
// that an answer which comes after the object gave up still has somewhere to go.
struct HostLookup::Pending {
    std::mutex mutex;
    // Null once the lookup is forgotten; read and cleared under the mutex only.
    HostLookup *receiver = nullptr;
};

HostLookup::HostLookup(QObject *parent) : QObject(parent) {}

HostLookup::~HostLookup()
{
    cancel();
}

void HostLookup::cancel()
{
    if (pending == nullptr)
        return;
    std::lock_guard<std::mutex> lock(pending->mutex);
    pending->receiver = nullptr;
    pending.reset();
}

void HostLookup::start(const QByteArray &host)
{
    cancel();
    auto shared = std::make_shared<Pending>();
    shared->receiver = this;
    pending = shared;
    const std::string name = host.toStdString();
    auto run = [shared, name] {
        const struct timeval limit = {limitSeconds, 0};
        struct in_addr address;
        memset(&address, 0, sizeof address);
        const int result = mpdLookupHost(name.c_str(), &limit, &address);
        // The object cannot go away while the mutex is held: its cancel() waits for it.
        std::lock_guard<std::mutex> lock(shared->mutex);
        HostLookup *receiver = shared->receiver;
        if (receiver == nullptr)
            return;
        QMetaObject::invokeMethod(
            receiver,
            [receiver, shared, result, address] {
                if (receiver->pending != shared)
                    return;
                receiver->pending.reset();
                emit receiver->found(result, address);
            },
            Qt::QueuedConnection);
    };
    try {
        std::thread(run).detach();
    } catch (const std::system_error &) {
        // No thread to be had: the answer is looked up here, as the blocking open does.
        run();
    }
}
