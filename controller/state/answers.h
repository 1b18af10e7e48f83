// The records of streamed answers, built from their pairs as they come with the protocol's
// builders, so that the queued and the blocking reads share one set of rules: the status,
// songs and other entries, the values of one key, and the audio outputs.
#ifndef KORVO_CONTROLLER_ANSWERS_H
#define KORVO_CONTROLLER_ANSWERS_H

#include <QByteArray>
#include <QList>
#include <functional>

#include "protocol/builders.h"
#include "protocol/mpd.h"
#include "protocol/reader.h"

// The answer of "status". finish() tells what the blocking reader would have failed with.
class StatusAnswer
{
public:
    StatusAnswer();
    ~StatusAnswer();
    StatusAnswer(const StatusAnswer &) = delete;
    StatusAnswer &operator=(const StatusAnswer &) = delete;

    void add(const MpdItem &item);
    // Empty when the record is whole, else the error that the blocking reader sets.
    QByteArray finish() const;
    // The record, its error text left out.
    MpdStatus status() const;
    // The blocking reader stopped before the answer's end, at a line that is no pair: the
    // rest of the answer stays unread there.
    bool leftUnread() const { return stopped; }

private:
    MpdStatus *record;
    // The blocking reader takes the pairs up to the first item that is none.
    bool stopped = false;
};

// Entries (songs, directories, stored playlists) of an answer, each handed over once its
// last line has come; the receiver releases it with mpdReleaseEntity.
class EntityAnswer
{
public:
    using Take = std::function<void(MpdEntity *entity)>;
    explicit EntityAnswer(Take take);
    ~EntityAnswer();
    EntityAnswer(const EntityAnswer &) = delete;
    EntityAnswer &operator=(const EntityAnswer &) = delete;

    void add(const MpdItem &item);
    // Hands over the last entry; empty, or the error of an answer whose first line starts
    // no entry, as the blocking reader has it.
    QByteArray finish();
    // Entries stop being handed over (the link failed, or the receiver is done).
    void drop();

private:
    Take take;
    MpdEntityBuilder *builder;
};

// The first entry of the current song's answer ("currentsong"); the answer holds one at most.
struct SongReply {
    SongReply() : entries([this](MpdEntity *entity) { take(entity); }) {}
    ~SongReply() { mpdReleaseEntity(first); }
    SongReply(const SongReply &) = delete;
    SongReply &operator=(const SongReply &) = delete;
    void take(MpdEntity *entity)
    {
        if (first == nullptr)
            first = entity;
        else
            mpdReleaseEntity(entity);
    }
    MpdEntity *first = nullptr;
    EntityAnswer entries;
};

// The values of one key, in the order they came.
class ValueAnswer
{
public:
    explicit ValueAnswer(const char *key);
    ValueAnswer(const ValueAnswer &) = delete;
    ValueAnswer &operator=(const ValueAnswer &) = delete;
    void add(const MpdItem &item);
    QList<QByteArray> values;

private:
    // The picker points at it.
    QByteArray key;
    MpdValuePicker picker;
};

// The audio outputs of "outputs"; `outputs` is whole after finish().
class OutputAnswer
{
public:
    struct Output {
        int id;
        QByteArray name;
        bool enabled;
        // Empty where the server does not name it.
        QByteArray plugin;
    };
    OutputAnswer();
    ~OutputAnswer();
    OutputAnswer(const OutputAnswer &) = delete;
    OutputAnswer &operator=(const OutputAnswer &) = delete;

    void add(const MpdItem &item);
    void finish();
    QList<Output> outputs;

private:
    void keep(MpdOutput *output);
    MpdOutputBuilder *builder;
};

#endif
