// Ten minutes of the program against a fake server whose 5,000-song queue changes every
// second: its memory, descriptors and threads sampled every 30 s, and every request it sends
// checked, so that a leak or a storm of requests shows as a figure.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/parallelserver.h"
#include "tests/support/procentries.h"
#include "tests/support/queuemodel.h"

namespace
{

using Clock = std::chrono::steady_clock;

// The server's side: the queue, and what was asked of it.
class SoakServer
{
public:
    SoakServer() : model(5000) { model.current = 0; }

    std::string answer(const std::string &line)
    {
        std::lock_guard<std::mutex> lock(mutex);
        note(line);
        if (line == "currentsong")
            return model.current >= 0 ? model.songLines(model.current) + "OK\n" : "OK\n";
        return model.answer(line + "\n");
    }

    // One change, as other clients and the player make them, one a second by default: a song
    // moves, one is added and another removed, the current song moves on; every thirty
    // changes the queue loses its last hundred songs for ten, so that windows come back short
    // or empty.
    void change(int tick)
    {
        std::lock_guard<std::mutex> lock(mutex);
        const int size = (int)model.songs.size();
        switch (tick % 3) {
        case 0:
            model.move((int)(random() % size), (int)(random() % size));
            break;
        case 1:
            model.append("Added " + std::to_string(tick), (int)(random() % size));
            model.remove((int)(random() % (size + 1)));
            break;
        default:
            model.current = (model.current + 1) % size;
            model.version++;
            break;
        }
        if (tick % 30 == 10)
            model.truncate(size - 100);
        if (tick % 30 == 20)
            for (int i = 0; i < 100; i++)
                model.append("Back " + std::to_string(tick) + "." + std::to_string(i));
    }

    struct Figures {
        long requests = 0;
        long statuses = 0;
        long windows = 0;
        // Background reads asked again with no status between.
        long repeats = 0;
        std::string firstRepeat;
        long busiestSecond = 0;
        std::map<std::string, long> byCommand;
    };
    Figures figures()
    {
        std::lock_guard<std::mutex> lock(mutex);
        Figures copy = counted;
        for (const auto &second : perSecond)
            copy.busiestSecond = std::max(copy.busiestSecond, second.second);
        return copy;
    }

private:
    unsigned random() { return (unsigned)generator(); }

    static bool isBackgroundRead(const std::string &line)
    {
        for (const char *word :
             {"playlistinfo ", "plchangesposid ", "plchanges ", "readpicture ", "albumart "})
            if (line.rfind(word, 0) == 0)
                return true;
        return false;
    }

    void note(const std::string &line)
    {
        counted.requests++;
        counted.byCommand[line.substr(0, line.find(' '))]++;
        perSecond[std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - began).count()]++;
        if (line == "status") {
            counted.statuses++;
            return;
        }
        if (line.rfind("playlistinfo \"", 0) == 0 && line.find(':') != std::string::npos)
            counted.windows++;
        if (!isBackgroundRead(line))
            return;
        auto seen = lastAsked.find(line);
        if (seen != lastAsked.end() && seen->second == counted.statuses) {
            if (counted.repeats++ == 0)
                counted.firstRepeat = line;
        }
        lastAsked[line] = counted.statuses;
    }

    std::mutex mutex;
    QueueModel model;
    std::mt19937 generator{33};
    Figures counted;
    // For each background read, the number of statuses asked before it was last asked.
    std::map<std::string, long> lastAsked;
    std::map<long, long> perSecond;
    const Clock::time_point began = Clock::now();
};

struct Sample {
    int second;
    long rssKb;
    // Files, sockets and pipes; and the event descriptors that each thread with an event
    // loop holds, which come and go with Qt's pooled threads.
    int descriptors;
    int eventDescriptors;
    // The program's own threads, and those of Qt's thread pool, which come and go with work
    // and are bounded by the pool's size.
    int threads;
    int pooled;
};

// The process's descriptors, those of events apart.
void countDescriptors(pid_t pid, int *files, int *events)
{
    *files = 0;
    *events = 0;
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR *dir = opendir(fds.c_str());
    if (dir == nullptr)
        return;
    while (const struct dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        char target[256];
        const ssize_t length =
            readlink((fds + "/" + entry->d_name).c_str(), target, sizeof target - 1);
        target[length > 0 ? length : 0] = '\0';
        if (strcmp(target, "anon_inode:[eventfd]") == 0)
            (*events)++;
        else
            (*files)++;
    }
    closedir(dir);
}

// The threads of the process by name: Qt's pool names its threads "Thread (pooled)".
void countThreads(pid_t pid, int *own, int *pooled)
{
    *own = 0;
    *pooled = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = opendir(tasks.c_str());
    if (dir == nullptr)
        return;
    while (const struct dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        char name[64] = "";
        FILE *comm = fopen((tasks + "/" + entry->d_name + "/comm").c_str(), "r");
        if (comm != nullptr) {
            if (fgets(name, sizeof name, comm) == nullptr)
                name[0] = '\0';
            fclose(comm);
        }
        if (strncmp(name, "Thread (pooled)", 15) == 0)
            (*pooled)++;
        else
            (*own)++;
    }
    closedir(dir);
}

long statusField(pid_t pid, const char *field)
{
    FILE *status = fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (status == nullptr)
        return -1;
    char line[256];
    long value = -1;
    const size_t length = strlen(field);
    while (fgets(line, sizeof line, status) != nullptr)
        if (strncmp(line, field, length) == 0 && line[length] == ':')
            value = strtol(line + length + 1, nullptr, 10);
    fclose(status);
    return value;
}

// The program with a settings folder of its own that names the server, its standard output
// read into `output` by a thread.
pid_t startProgram(const std::string &home, int port, int *outputFd)
{
    mkdir(home.c_str(), 0700);
    mkdir((home + "/Lumeth").c_str(), 0700);
    FILE *conf = fopen((home + "/Lumeth/korvo.conf").c_str(), "w");
    fprintf(conf, "[Host]\nhostname=127.0.0.1\nport=%d\n", port);
    fclose(conf);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        // The program ends with the soak, however the soak ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(pipeEnds[1], STDOUT_FILENO);
        // The platform's warnings are not the soak's to show.
        const int quiet = open((home + "/stderr.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (quiet >= 0)
            dup2(quiet, STDERR_FILENO);
        // Nothing of the server's (its sockets) goes along: the program's descriptors are
        // its own.
        for (int fd = 3; fd < 1024; fd++)
            close(fd);
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (chdir(KORVO_SOURCE_DIR) != 0)
            _exit(126);
        execl(KORVO_PROGRAM, KORVO_PROGRAM, (char *)nullptr);
        _exit(127);
    }
    close(pipeEnds[1]);
    *outputFd = pipeEnds[0];
    return pid;
}

} // namespace

int main(int argc, char **argv)
{
    const int seconds = argc > 1 ? atoi(argv[1]) : 600;
    const int every = argc > 2 ? atoi(argv[2]) : 30;
    // Changes a second: more of them show sooner where a record of the queue levels off.
    const int changesPerSecond = argc > 3 ? std::max(1, atoi(argv[3])) : 1;
    // Growth tolerated after the first minute: the allocator's own ups and downs.
    const long rssSlackKb = 2048;

    SoakServer soak;
    ParallelServer server([&soak](int, const std::string &line) { return soak.answer(line); });
    server.start();

    char home[] = "/tmp/korvo-soak-XXXXXX";
    if (mkdtemp(home) == nullptr) {
        perror("mkdtemp");
        return 2;
    }
    int outputFd = -1;
    const pid_t pid = startProgram(home, server.port(), &outputFd);
    if (pid <= 0) {
        perror("fork");
        return 2;
    }
    // The window's report lines: the connection's ups and downs.
    std::mutex outputMutex;
    std::string output;
    std::thread reader([&] {
        char buffer[4096];
        ssize_t got;
        while ((got = read(outputFd, buffer, sizeof buffer)) > 0) {
            std::lock_guard<std::mutex> lock(outputMutex);
            output.append(buffer, (size_t)got);
        }
    });

    std::vector<Sample> samples;
    const Clock::time_point start = Clock::now();
    fprintf(stderr, "soak: %d s against a changing 5,000-song queue, sampled every %d s\n", seconds,
            every);
    fprintf(stderr, "%8s %10s %12s %8s %8s %8s %10s %10s %12s\n", "second", "RSS kB", "descriptors",
            "events", "threads", "pooled", "requests", "windows", "connections");
    bool alive = true;
    for (int second = 1; second <= seconds && alive; second++) {
        std::this_thread::sleep_until(start + std::chrono::seconds(second));
        for (int change = 0; change < changesPerSecond; change++)
            soak.change(second * changesPerSecond + change);
        if (second % every != 0)
            continue;
        Sample sample{second, statusField(pid, "VmRSS"), 0, 0, 0, 0};
        countDescriptors(pid, &sample.descriptors, &sample.eventDescriptors);
        countThreads(pid, &sample.threads, &sample.pooled);
        alive = sample.rssKb > 0;
        samples.push_back(sample);
        const SoakServer::Figures figures = soak.figures();
        fprintf(stderr, "%8d %10ld %12d %8d %8d %8d %10ld %10ld %12d\n", sample.second,
                sample.rssKb, sample.descriptors, sample.eventDescriptors, sample.threads,
                sample.pooled, figures.requests, figures.windows, server.connections());
    }

    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    reader.join();
    close(outputFd);

    const SoakServer::Figures figures = soak.figures();
    int connects = 0;
    {
        std::lock_guard<std::mutex> lock(outputMutex);
        for (size_t at = 0; (at = output.find("Connected==1", at)) != std::string::npos; at++)
            connects++;
    }
    // Flat after the first minute: every later sample against the one at 60 s.
    const Sample *base = nullptr;
    long rssGrowth = 0;
    int descriptorGrowth = 0;
    int threadGrowth = 0;
    // Each pooled thread holds an event descriptor; any other would be one kept for good.
    int eventGrowth = 0;
    int mostPooled = 0;
    for (const Sample &sample : samples) {
        if (sample.second < 60)
            continue;
        if (base == nullptr)
            base = &sample;
        rssGrowth = std::max(rssGrowth, sample.rssKb - base->rssKb);
        descriptorGrowth = std::max(descriptorGrowth, sample.descriptors - base->descriptors);
        threadGrowth = std::max(threadGrowth, sample.threads - base->threads);
        eventGrowth = std::max(eventGrowth, (sample.eventDescriptors - sample.pooled) -
                                                (base->eventDescriptors - base->pooled));
        mostPooled = std::max(mostPooled, sample.pooled);
    }
    const int poolSize = (int)std::thread::hardware_concurrency();
    fprintf(stderr,
            "after the first minute: RSS grew at most %ld kB, descriptors %d, threads %d, event "
            "descriptors beyond the pooled threads' %d; pooled threads at most %d (the pool "
            "holds %d)\n"
            "requests: %ld (%ld statuses, %ld windows), busiest second %ld, %.1f a second\n"
            "background reads asked again without a status between: %ld%s%s\n"
            "connections made: %d\n",
            rssGrowth, descriptorGrowth, threadGrowth, eventGrowth, mostPooled, poolSize,
            figures.requests, figures.statuses, figures.windows, figures.busiestSecond,
            (double)figures.requests / seconds, figures.repeats,
            figures.repeats > 0 ? ", first " : "", figures.firstRepeat.c_str(), connects);
    fprintf(stderr, "requests by command:");
    for (const auto &command : figures.byCommand)
        fprintf(stderr, " %s %ld", command.first.c_str(), command.second);
    fprintf(stderr, "\n");
    const bool flat = base != nullptr && rssGrowth <= rssSlackKb && descriptorGrowth <= 0 &&
                      threadGrowth <= 0 && eventGrowth <= 0 && mostPooled <= poolSize;
    const bool calm = figures.repeats == 0;
    const bool ok = alive && flat && calm && connects == 1;
    fprintf(stderr, "soak: %s\n", ok ? "flat and calm" : "FAILED");
    std::string cleanup = std::string("rm -rf '") + home + "'";
    if (system(cleanup.c_str()) != 0)
        fprintf(stderr, "soak: could not remove %s\n", home);
    return ok ? 0 : 1;
}
