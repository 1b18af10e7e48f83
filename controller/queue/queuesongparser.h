// Cuts a queue answer's items into songs ("playlistinfo") or place/id pairs ("plchangesposid").
#ifndef KORVO_CONTROLLER_QUEUESONGPARSER_H
#define KORVO_CONTROLLER_QUEUESONGPARSER_H

#include <QByteArray>
#include <functional>

#include "controller/queue/queuesong.h"
#include "protocol/builders.h"
#include "protocol/reader.h"

// Songs of a "playlistinfo" answer, whole or in windows, gathered from its items by the
// protocol client's own entity builder: the one set of rules for every entry of the list,
// the blocking reader's. An entry of another kind is passed over.
class QueueSongParser
{
public:
    using SongHandler = std::function<void(const QueueSong &song)>;
    using OtherHandler = std::function<void()>;

    // `other` hears of each entry that is no song (a directory, a stored playlist).
    explicit QueueSongParser(SongHandler handler, OtherHandler other = nullptr);
    ~QueueSongParser();
    QueueSongParser(const QueueSongParser &) = delete;
    QueueSongParser &operator=(const QueueSongParser &) = delete;

    // Takes one item of the answer; a song is handed on once its last line has come.
    void take(const MpdItem &item);
    // The answer has ended, whole or not: hands on the song in progress, as the blocking
    // reader returns it whatever the error. Returns empty, or the error of an answer whose
    // first line starts no entry, as the blocking reader has it.
    QByteArray finish();

private:
    void hand(MpdEntity *entity);

    SongHandler handler;
    OtherHandler other;
    MpdEntityBuilder *builder;
    QueueSong::ArtistMemo artists;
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
