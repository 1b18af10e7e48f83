// Reading speed: the protocol client's entity reader against recv and memchr on the same bytes.
#include "bench/harness.h"
#include "bench/peer.h"
#include "bench/playlistdata.h"
#include "protocol/mpd.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

const char playlistLine[] = "playlistinfo \"-1\"";

size_t answerBytes = 0;

struct ReadingFixture {
    BenchPeer peer;
    size_t answerSize = 0;
};

ReadingFixture &fixture()
{
    static ReadingFixture *shared = nullptr;
    if (!shared) {
        shared = new ReadingFixture;
        std::string answer = benchPlaylistAnswer(BenchLargePlaylist);
        shared->answerSize = answer.size();
        answerBytes = answer.size();
        shared->peer.setAnswer(playlistLine, std::move(answer));
        benchAtEnd([] {
            delete shared;
            shared = nullptr;
        });
    }
    return *shared;
}

// The floor: what reading the answer costs at least, with a blocking recv into a buffer as
// large as the client's and memchr to find each line end. Lines are counted and their bytes
// summed so that the work cannot be optimised away.
void readFloor(benchmark::State &state)
{
    ReadingFixture &f = fixture();
    int fd = benchConnectRaw(f.peer.port());
    if (fd < 0)
        benchFail("the floor cannot connect to the peer");
    std::string command = std::string(playlistLine) + "\n";
    static char buffer[MpdBufferSize];
    for (auto _ : state) {
        if (send(fd, command.data(), command.size(), MSG_NOSIGNAL) != (ssize_t)command.size())
            benchFail("the floor cannot send its command");
        size_t fill = 0, lines = 0, lineBytes = 0;
        bool done = false;
        while (!done) {
            ssize_t got = recv(fd, buffer + fill, sizeof buffer - fill, 0);
            if (got <= 0)
                benchFail("the peer closed the floor's connection");
            fill += (size_t)got;
            char *start = buffer;
            char *end = buffer + fill;
            char *newline;
            while ((newline = (char *)memchr(start, '\n', (size_t)(end - start)))) {
                lines++;
                lineBytes += (size_t)(newline - start);
                if (newline - start == 2 && start[0] == 'O' && start[1] == 'K')
                    done = true;
                start = newline + 1;
            }
            fill = (size_t)(end - start);
            memmove(buffer, start, fill);
        }
        benchmark::DoNotOptimize(lineBytes);
        if (lines != (size_t)BenchLargePlaylist * 11 + 1)
            benchFail("the floor read a wrong number of lines");
    }
    close(fd);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)f.answerSize);
}

// The client: the whole answer read as entities, each released at once, as the playlist
// view reads it.
void readEntities(benchmark::State &state)
{
    ReadingFixture &f = fixture();
    MpdConnection *conn = mpdOpen("127.0.0.1", f.peer.port(), 1.0f);
    if (conn->error)
        benchFail(std::string("the client cannot connect: ") + conn->errorText);
    for (auto _ : state) {
        mpdSendPlaylistInfo(conn, -1);
        int songs = 0;
        while (MpdEntity *entity = mpdNextEntity(conn)) {
            songs += entity->kind == MpdEntitySong;
            mpdReleaseEntity(entity);
        }
        if (conn->error || !conn->responseDone || songs != BenchLargePlaylist)
            benchFail(std::string("the client read the answer wrongly: ") + conn->errorText);
    }
    mpdClose(conn);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)f.answerSize);
}

} // namespace

double benchPlaylistBytes()
{
    return (double)answerBytes;
}

void registerReadingBenchmarks()
{
    // A reading takes a tenth of a second at most, so many repetitions are cheap.
    benchConfigure(benchmark::RegisterBenchmark("B1_read/floor_recv_memchr", readFloor),
                   benchmark::kMillisecond, 15, 0.3);
    benchConfigure(benchmark::RegisterBenchmark("B1_read/mpdNextEntity", readEntities),
                   benchmark::kMillisecond, 15, 0.3);
}
