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
    std::string host;
    std::mutex mutex;
    // Null once the lookup is forgotten; read and cleared under the mutex only.
    HostLookup *receiver = nullptr;
    // True until the thread has its answer; under the mutex.
    bool running = true;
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
    const std::string name = host.toStdString();
    // The last lookup of this host is still waiting for its name server (an attempt given up
    // on, then tried again): it is taken up again rather than joined by a second thread, so
    // that retries against a name server that hangs do not pile threads up.
    if (thread != nullptr && thread->host == name) {
        std::lock_guard<std::mutex> lock(thread->mutex);
        if (thread->running) {
            thread->receiver = this;
            pending = thread;
            return;
        }
    }
    cancel();
    auto shared = std::make_shared<Pending>();
    shared->host = name;
    shared->receiver = this;
    pending = shared;
    thread = shared;
    auto run = [shared] {
        const struct timeval limit = {limitSeconds, 0};
        struct in_addr address;
        memset(&address, 0, sizeof address);
        const int result = mpdLookupHost(shared->host.c_str(), &limit, &address);
        // The object cannot go away while the mutex is held: its cancel() waits for it.
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->running = false;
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
