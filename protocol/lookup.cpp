// The host-name lookup of an open, run on a thread of its own so that its wait is bounded.
#include "protocol/lookup.h"

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <string>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <utility>

namespace
{

int systemResolver(const char *host, struct in_addr *address)
{
    struct addrinfo hints;
    memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo *found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr)
        return MpdLookupNotFound;
    int result = MpdLookupNotIpv4;
    if (found->ai_family == AF_INET) {
        *address = ((const struct sockaddr_in *)found->ai_addr)->sin_addr;
        result = MpdLookupFound;
    }
    freeaddrinfo(found);
    return result;
}

// What the lookup's thread and the waiting open share. The thread keeps its own reference,
// so that a lookup which answers after the open gave up still has somewhere to write.
struct PendingLookup {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    int result = MpdLookupNotFound;
    struct in_addr address;
    std::string host;
};

// The lookups whose resolver has not returned yet, by resolver and host. A name server that
// never answers leaves its thread waiting for good: a later lookup of the same host waits on
// that one rather than starting another, so that retries do not pile threads up, and only
// so many hosts are waited on at once.
const size_t runningLimit = 4;
std::mutex runningMutex;
std::map<std::pair<MpdResolver, std::string>, std::shared_ptr<PendingLookup>> &runningLookups()
{
    // Never destroyed: a hung thread may still reach it while the program exits.
    static auto *running =
        new std::map<std::pair<MpdResolver, std::string>, std::shared_ptr<PendingLookup>>();
    return *running;
}

// A wait of some years is as good as unbounded; the cap keeps the deadline within the
// clock's range for the longest time-out the record holds.
std::chrono::microseconds waitBound(const struct timeval *timeout)
{
    const long long capSeconds = 10LL * 365 * 24 * 3600;
    long long seconds = timeout->tv_sec < capSeconds ? (long long)timeout->tv_sec : capSeconds;
    return std::chrono::seconds(seconds) + std::chrono::microseconds(timeout->tv_usec);
}

} // namespace

MpdResolver mpdResolver = systemResolver;

int mpdLookupHost(const char *host, const struct timeval *timeout, struct in_addr *address)
{
    // A dotted address needs no name server, and so no thread.
    if (inet_pton(AF_INET, host, address) == 1)
        return MpdLookupFound;

    MpdResolver resolver = mpdResolver;
    const auto key = std::make_pair(resolver, std::string(host));
    std::shared_ptr<PendingLookup> lookup;
    {
        std::lock_guard<std::mutex> running(runningMutex);
        auto found = runningLookups().find(key);
        if (found != runningLookups().end()) {
            lookup = found->second;
        } else {
            if (runningLookups().size() >= runningLimit)
                return MpdLookupNotFound;
            lookup = std::make_shared<PendingLookup>();
            lookup->host = host;
            try {
                std::thread([lookup, resolver, key] {
                    struct in_addr found;
                    memset(&found, 0, sizeof found);
                    int result = resolver(lookup->host.c_str(), &found);
                    {
                        std::lock_guard<std::mutex> running(runningMutex);
                        runningLookups().erase(key);
                    }
                    std::lock_guard<std::mutex> lock(lookup->mutex);
                    lookup->result = result;
                    lookup->address = found;
                    lookup->done = true;
                    lookup->answered.notify_all();
                }).detach();
            } catch (const std::system_error &) {
                lookup.reset();
            }
            if (lookup != nullptr)
                runningLookups()[key] = lookup;
        }
    }
    // No thread to be had: the lookup runs here, with the system's own bound.
    if (lookup == nullptr)
        return resolver(host, address);

    std::unique_lock<std::mutex> lock(lookup->mutex);
    if (!lookup->answered.wait_for(lock, waitBound(timeout), [&lookup] { return lookup->done; }))
        return MpdLookupNotFound;
    *address = lookup->address;
    return lookup->result;
}
