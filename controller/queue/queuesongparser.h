// Cuts a queue answer's items into songs ("playlistinfo") or place/id pairs ("plchangesposid").
#ifndef KORVO_CONTROLLER_QUEUESONGPARSER_H
#define KORVO_CONTROLLER_QUEUESONGPARSER_H

#include <QByteArray>
#include <functional>

#include "controller/queue/queuesong.h"
#include "protocol/reader.h"

// Songs of a "playlistinfo" answer, gathered from its pairs. A song begins at its "file"
// line; the first value of each key wins and empty values count as absent, as they do in
// the protocol client's own song records, so that an entry reads the same either way.
class QueueSongParser
{
public:
    using SongHandler = std::function<void(const QueueSong &song)>;

    explicit QueueSongParser(SongHandler handler) : handler(std::move(handler)) {}

    // Takes one item of the answer; a song is handed on once the next one begins.
    void take(const MpdItem &item);
    // The answer has ended: hands on the last song.
    void finish();

private:
    void flush();

    SongHandler handler;
    bool open = false;
    QByteArray file;
    QByteArray title;
    QByteArray artist;
    int pos = -1;
    int id = -1;
    int seconds = -1;
    bool haveTime = false;
};

// The "cpos" and "Id" pairs of a "plchangesposid" answer, one handler call per position.
class PositionIdParser
{
public:
    using PairHandler = std::function<void(int pos, int id)>;

    explicit PositionIdParser(PairHandler handler) : handler(std::move(handler)) {}

    void take(const MpdItem &item);
    void finish();

private:
    PairHandler handler;
    int pos = -1;
    int id = -1;
};

#endif
