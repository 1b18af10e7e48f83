// How soon sound follows the server: the stream opened when the server starts to play, against
// a local live Ogg stream into a PulseAudio null sink, and how soon it stops after a pause.
// Prints a table on standard output; the target is 2 s for each.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "controller/listen/listenflow.h"
#include "controller/listen/sleepinhibitor.h"
#include "controller/listen/streamplayer.h"
#include "protocol/mpd.h"
#include "tests/listen/livestream.h"
#include "tests/listen/nullsink.h"

namespace
{

// Runs the event loop until the condition holds; the milliseconds it took, or -1.
qint64 timeUntil(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return clock.elapsed();
}

void row(const char *what, std::vector<qint64> times)
{
    std::sort(times.begin(), times.end());
    const bool failed = times.empty() || times.front() < 0;
    if (failed) {
        printf("| %s | failed | | at most 2.0 s |\n", what);
        return;
    }
    printf("| %s | %.2f s | %.2f s | at most 2.0 s |\n", what, times[times.size() / 2] / 1000.0,
           times.back() / 1000.0);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir folder;
    NullSink sink;
    if (!sink.start()) {
        fprintf(stderr, "streambench: the PulseAudio server would not start\n");
        return 1;
    }
    QCoreApplication app(argc, argv);
    const QByteArray audio = makeOggStream(folder.filePath(QStringLiteral("stream.ogg")), 120);
    if (audio.isEmpty()) {
        fprintf(stderr, "streambench: sox made no stream\n");
        return 1;
    }
    LiveStream stream(audio, 120);
    stream.listen();
    StreamPlayer player;
    SleepInhibitor inhibitor;
    ListenFlow listen(&player, &inhibitor);
    listen.setAddress(stream.url());
    listen.setListening(true);

    const int rounds = 8;
    std::vector<qint64> opened, sounding, silent;
    for (int round = 0; round < rounds; round++) {
        QElapsedTimer clock;
        clock.start();
        listen.followServer(MpdStatePlay);
        const qint64 playing = timeUntil([&] { return player.isPlaying(); });
        const qint64 sound = timeUntil([&] { return sink.playingStreams() > 0; });
        opened.push_back(playing);
        sounding.push_back(playing < 0 || sound < 0 ? -1 : clock.elapsed());
        // A second of listening, as a user would, before the pause.
        timeUntil([] { return false; }, 1000);
        clock.start();
        listen.followServer(MpdStatePause);
        silent.push_back(timeUntil([&] { return sink.playingStreams() == 0; }));
    }
    printf("| Listening, %d rounds against a local live Ogg stream | median | worst | target |\n",
           rounds);
    printf("|---|---:|---:|---:|\n");
    row("the player plays, after the server plays", opened);
    row("sound in the null sink, after the server plays", sounding);
    row("silence, after the server pauses", silent);
    return 0;
}
