// The fake server as a program of its own, for tests that drive the real korvo from outside.
//
// Usage: korvo_fakeserver --answers FILE --record FILE [--port N] [--greeting TEXT] [--parallel]
//                         [--covers DIR] [--cover-chunk N] [--no-cover-commands]
//
// Listens on 127.0.0.1 (at port N, or an ephemeral port), prints "port <number>" on standard
// output once it listens, and then greets and serves one connection after another until it
// receives SIGTERM or SIGINT. Every command line received is appended to the record file at
// once, one per line. Each line is answered from the answers file, which is read again
// whenever it has been replaced, so a test can change the server's state while korvo runs
// (write a new file and rename it over the old one). A command without an entry gets "OK".
//
// With --parallel it serves every connection at once, as a real server does, for a client
// that holds a second connection; each connection's lines then also go to FILE.N, N being
// the connection's number counted from 1 in the order they were accepted.
//
// With --covers DIR, readpicture and albumart are answered in binary chunks (N bytes each,
// 8192 by default) from the files under DIR: readpicture "URI" answers the file DIR/URI,
// albumart the file cover.png or cover.jpg in the song's folder under DIR. With
// --no-cover-commands both are refused as unknown (ACK 5), as Mopidy refuses them. Either
// implies --parallel, since a client reads covers on a second connection, and a greeting of
// "OK MPD 0.23.5", a version that has both commands, unless --greeting says otherwise.
//
// The answers file holds entries; each starts with a line "> " followed by the command line,
// and its reply is every line after it up to the next entry:
//
//     > status
//     state: play
//     OK
//     > currentsong
//     OK
//
// A reply whose first line is "<pause MS>" is sent MS milliseconds late; a reply that is the
// line "<close>" closes the connection instead of answering.
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/fakecovers.h"
#include "tests/support/fakeserver.h"
#include "tests/support/parallelserver.h"

namespace
{

// Connections served before the program stops accepting; far more than any test makes.
const int connectionLimit = 1000;

class AnswerTable
{
public:
    explicit AnswerTable(std::string path) : path(std::move(path)) {}

    // The reply to a command line, reading the file again first if it was replaced.
    std::string replyTo(const std::string &line)
    {
        std::lock_guard<std::mutex> lock(mutex);
        reloadIfChanged();
        auto found = table.find(line);
        return found == table.end() ? "OK\n" : found->second;
    }

private:
    void reloadIfChanged()
    {
        struct stat info;
        if (stat(path.c_str(), &info) != 0)
            return;
        if (loaded && info.st_ino == inode && info.st_mtim.tv_sec == modified.tv_sec &&
            info.st_mtim.tv_nsec == modified.tv_nsec && info.st_size == size)
            return;
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return;
        std::map<std::string, std::string> fresh;
        std::string line;
        std::string *reply = nullptr;
        while (std::getline(file, line)) {
            if (line.compare(0, 2, "> ") == 0)
                reply = &fresh[line.substr(2)];
            else if (reply != nullptr)
                *reply += line + "\n";
        }
        table.swap(fresh);
        loaded = true;
        inode = info.st_ino;
        modified = info.st_mtim;
        size = info.st_size;
    }

    std::string path;
    std::mutex mutex;
    std::map<std::string, std::string> table;
    bool loaded = false;
    ino_t inode = 0;
    timespec modified = {};
    off_t size = 0;
};

void usage()
{
    fprintf(stderr, "usage: korvo_fakeserver --answers FILE --record FILE [--port N] "
                    "[--greeting TEXT] [--parallel] [--covers DIR] [--cover-chunk N] "
                    "[--no-cover-commands]\n");
    exit(2);
}

// The reply to a line: a cover command's from the covers when there are any, else the
// table's, with its pause taken; closeReply for "<close>".
std::string replyFrom(AnswerTable &table, const FakeCovers *covers, const std::string &line)
{
    std::string reply;
    if (covers != nullptr && covers->answer(line, &reply))
        return reply;
    reply = table.replyTo(line);
    if (reply == "<close>\n")
        return FakeServer::closeReply;
    if (reply.compare(0, 7, "<pause ") == 0) {
        const size_t end = reply.find('\n');
        const int ms = atoi(reply.c_str() + 7);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        reply.erase(0, end == std::string::npos ? reply.size() : end + 1);
    }
    return reply;
}

void writeLine(FILE *file, const std::string &line)
{
    fprintf(file, "%s\n", line.c_str());
    fflush(file);
}

// Tells the test its port on standard output and serves until a quit signal arrives.
int announceAndWait(int port, const sigset_t &quit)
{
    printf("port %d\n", port);
    fflush(stdout);
    int signal = 0;
    sigwait(&quit, &signal);
    return 0;
}

// Serves connections until a quit signal arrives; the server's destructor then stops its
// thread and closes the connection.
int serveUntilQuit(AnswerTable &table, FILE *record, int port, const std::string &greeting,
                   const sigset_t &quit)
{
    FakeServer server(port);
    if (server.port() == 0 || (port != 0 && server.port() != port)) {
        fprintf(stderr, "korvo_fakeserver: cannot listen on port %d\n", port);
        return 1;
    }

    std::mutex recordMutex;
    FakeServer::Handler handler = [&](const std::string &line) {
        {
            std::lock_guard<std::mutex> lock(recordMutex);
            writeLine(record, line);
        }
        return replyFrom(table, nullptr, line);
    };
    for (int i = 0; i < connectionLimit; i++) {
        if (i > 0)
            server.nextConnection();
        server.greet(greeting + "\n").serve(handler);
    }
    server.start();
    return announceAndWait(server.port(), quit);
}

// Serves every connection at once until a quit signal arrives.
int serveInParallelUntilQuit(AnswerTable &table, const FakeCovers *covers, FILE *record,
                             const std::string &recordPath, int port, const std::string &greeting,
                             const sigset_t &quit)
{
    std::mutex recordMutex;
    // Closed after the server, whose destructor ends the threads that write them.
    struct Records {
        std::map<int, FILE *> files;
        ~Records()
        {
            for (auto &entry : files)
                if (entry.second != nullptr)
                    fclose(entry.second);
        }
    } connectionRecords;
    ParallelServer server(
        [&](int connection, const std::string &line) {
            {
                std::lock_guard<std::mutex> lock(recordMutex);
                writeLine(record, line);
                FILE *&own = connectionRecords.files[connection];
                if (own == nullptr)
                    own = fopen((recordPath + "." + std::to_string(connection)).c_str(), "a");
                if (own != nullptr)
                    writeLine(own, line);
            }
            return replyFrom(table, covers, line);
        },
        greeting + "\n", port);
    if (server.port() == 0 || (port != 0 && server.port() != port)) {
        fprintf(stderr, "korvo_fakeserver: cannot listen on port %d\n", port);
        return 1;
    }
    server.start();
    return announceAndWait(server.port(), quit);
}

} // namespace

int main(int argc, char **argv)
{
    std::string answers;
    std::string recordPath;
    std::string greeting;
    int port = 0;
    bool parallel = false;
    FakeCovers covers;
    bool coversOn = false;
    for (int i = 1; i < argc; i++) {
        const std::string option = argv[i];
        if (option == "--parallel") {
            parallel = true;
            continue;
        }
        if (option == "--no-cover-commands") {
            covers.setKnown(false);
            coversOn = true;
            continue;
        }
        if (i + 1 >= argc)
            usage();
        const char *value = argv[++i];
        if (option == "--answers")
            answers = value;
        else if (option == "--record")
            recordPath = value;
        else if (option == "--port")
            port = atoi(value);
        else if (option == "--greeting")
            greeting = value;
        else if (option == "--covers") {
            covers.setFolder(value);
            coversOn = true;
        } else if (option == "--cover-chunk")
            covers.setChunkSize((size_t)atoi(value));
        else
            usage();
    }
    if (answers.empty() || recordPath.empty())
        usage();
    if (coversOn)
        parallel = true;
    if (greeting.empty())
        greeting = coversOn ? "OK MPD 0.23.5" : "OK MPD 0.13.0";

    // The quit signals are taken with sigwait below, so they are blocked before the server's
    // thread exists and that thread never receives them.
    sigset_t quit;
    sigemptyset(&quit);
    sigaddset(&quit, SIGTERM);
    sigaddset(&quit, SIGINT);
    pthread_sigmask(SIG_BLOCK, &quit, nullptr);

    FILE *record = fopen(recordPath.c_str(), "a");
    if (record == nullptr) {
        perror(recordPath.c_str());
        return 1;
    }

    AnswerTable table(answers);
    const int status = parallel ? serveInParallelUntilQuit(table, coversOn ? &covers : nullptr,
                                                           record, recordPath, port, greeting, quit)
                                : serveUntilQuit(table, record, port, greeting, quit);
    fclose(record);
    return status;
}
