// Song, directory and stored-playlist records, and the iterator that cuts answers into them.
#include "protocol/internal.h"

#include "protocol/builders.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

const char *const mpdTagNames[MpdTagKindCount] = {
    "Artist",   "Album",     "Title",   "Track", "Name",     "Genre", "Date",
    "Composer", "Performer", "Comment", "Disc",  "Filename", "Any"};

// An entity being gathered. A song's texts are collected in `scratch` and copied into the
// song's own allocation when it is finished, so that a song costs one allocation for all
// of them.
struct MpdEntityBuilder {
    int kind; // -1 while no entity is in progress
    bool stopped;
    bool refused;
    // Where each of the song's twelve texts begins in `scratch`, or `unset`; a directory's
    // or stored playlist's path is text 0.
    size_t texts[12];
    int time;
    int pos;
    int id;
    char *scratch;
    size_t used;
    size_t capacity;
    char inlineScratch[1024];
};

namespace
{

enum { SongTextCount = 12 };

char *copyText(const char *text)
{
    return text == nullptr ? nullptr : strdup(text);
}

const size_t unset = (size_t)-1;

// Points `fields` at the twelve text fields of a song, in declaration order, so that
// release, copy and the builder treat them alike.
void songTexts(MpdSong *song, char **fields[SongTextCount])
{
    char **all[SongTextCount] = {&song->file,     &song->artist,    &song->title, &song->album,
                                 &song->track,    &song->name,      &song->date,  &song->genre,
                                 &song->composer, &song->performer, &song->disc,  &song->comment};
    memcpy(fields, all, sizeof all);
}

// The index of each text in songTexts' order.
enum {
    TextFile,
    TextArtist,
    TextTitle,
    TextAlbum,
    TextTrack,
    TextName,
    TextDate,
    TextGenre,
    TextComposer,
    TextPerformer,
    TextDisc,
    TextComment
};

// True when the text lies in the song's own allocation.
bool packedText(const MpdSong *song, const char *text)
{
    uintptr_t begin = (uintptr_t)(song + 1);
    uintptr_t at = (uintptr_t)text;
    return at >= begin && at < begin + song->packedTexts;
}

// A song with room for `textBytes` bytes of texts after it; every text null.
MpdSong *allocateSong(size_t textBytes)
{
    MpdSong *song = (MpdSong *)malloc(sizeof(MpdSong) + textBytes);
    memset(song, 0, sizeof(MpdSong));
    song->time = -1;
    song->pos = -1;
    song->id = -1;
    song->packedTexts = (unsigned int)textBytes;
    return song;
}

// True when the key of `length` bytes is `name`. The length is compared first and the
// bytes with a comparison of known size, which the compiler does without a library call.
template <size_t N> inline bool keyIs(const char *key, size_t length, const char (&name)[N])
{
    return length == N - 1 && memcmp(key, name, N - 1) == 0;
}

// The entity kind that a key begins, or -1; the first letter rules out most keys, so a
// song's own lines cost no comparison here.
int startKind(const char *key, size_t length)
{
    switch (key[0]) {
    case 'f':
        return keyIs(key, length, "file") ? MpdEntitySong : -1;
    case 'd':
        return keyIs(key, length, "directory") ? MpdEntityDirectory : -1;
    case 'p':
        return keyIs(key, length, "playlist") ? MpdEntityPlaylist : -1;
    case 'c':
        return keyIs(key, length, "cpos") ? MpdEntitySong : -1;
    default:
        return -1;
    }
}

void builderInit(MpdEntityBuilder *builder)
{
    builder->kind = -1;
    builder->stopped = false;
    builder->refused = false;
    builder->scratch = builder->inlineScratch;
    builder->used = 0;
    builder->capacity = sizeof builder->inlineScratch;
}

void builderRelease(MpdEntityBuilder *builder)
{
    if (builder->scratch != builder->inlineScratch)
        free(builder->scratch);
}

// Makes room in the scratch space for `wanted` more bytes; rarely needed, so kept apart
// from the copying that every text does.
__attribute__((noinline)) void growScratch(MpdEntityBuilder *builder, size_t wanted)
{
    size_t capacity = builder->capacity * 2;
    if (capacity < builder->used + wanted)
        capacity = builder->used + wanted;
    char *grown = (char *)malloc(capacity);
    memcpy(grown, builder->scratch, builder->used);
    builderRelease(builder);
    builder->scratch = grown;
    builder->capacity = capacity;
}

// Stores a copy of a text in the scratch space; where it begins.
size_t keepText(MpdEntityBuilder *builder, const char *value, size_t length)
{
    if (builder->used + length + 1 > builder->capacity)
        growScratch(builder, length + 1);
    size_t at = builder->used;
    memcpy(builder->scratch + at, value, length);
    builder->scratch[at + length] = '\0';
    builder->used += length + 1;
    return at;
}

void begin(MpdEntityBuilder *builder, int kind, const char *key, const char *value, size_t length)
{
    builder->kind = kind;
    builder->used = 0;
    for (size_t &text : builder->texts)
        text = unset;
    builder->time = -1;
    builder->pos = -1;
    builder->id = -1;
    // The answer of the position/id changes query: a song known only by place and id.
    if (key[0] == 'c')
        builder->pos = mpdParseInt(value);
    else
        builder->texts[TextFile] = keepText(builder, value, length);
}

// Picks the field by the key's first letter, so that a line is compared with at most three
// of the fourteen song keys instead of walking through all of them. A field not yet set
// (a null text, or -1 for a number) takes the value: the first value of a key wins.
inline void fillSong(MpdEntityBuilder *builder, const char *key, size_t keyLength,
                     const char *value, size_t length)
{
    int text = -1;
    int *number = nullptr;
    switch (key[0]) {
    case 'A':
        if (keyIs(key, keyLength, "Artist"))
            text = TextArtist;
        else if (keyIs(key, keyLength, "Album"))
            text = TextAlbum;
        break;
    case 'C':
        if (keyIs(key, keyLength, "Composer"))
            text = TextComposer;
        else if (keyIs(key, keyLength, "Comment"))
            text = TextComment;
        break;
    case 'D':
        if (keyIs(key, keyLength, "Date"))
            text = TextDate;
        else if (keyIs(key, keyLength, "Disc"))
            text = TextDisc;
        break;
    case 'G':
        if (keyIs(key, keyLength, "Genre"))
            text = TextGenre;
        break;
    case 'I':
        if (keyIs(key, keyLength, "Id"))
            number = &builder->id;
        break;
    case 'N':
        if (keyIs(key, keyLength, "Name"))
            text = TextName;
        break;
    case 'P':
        if (keyIs(key, keyLength, "Performer"))
            text = TextPerformer;
        else if (keyIs(key, keyLength, "Pos"))
            number = &builder->pos;
        break;
    case 'T':
        if (keyIs(key, keyLength, "Title"))
            text = TextTitle;
        else if (keyIs(key, keyLength, "Track"))
            text = TextTrack;
        else if (keyIs(key, keyLength, "Time"))
            number = &builder->time;
        break;
    default:
        break;
    }
    if (text >= 0) {
        if (builder->texts[text] == unset)
            builder->texts[text] = keepText(builder, value, length);
    } else if (number != nullptr && *number == -1) {
        *number = mpdParseInt(value);
    }
}

// Takes a pair that is no start key into the entity in progress.
void fill(MpdEntityBuilder *builder, const char *key, size_t keyLength, const char *value,
          size_t length)
{
    // Pairs with an empty value, and every pair inside a directory or stored playlist, are
    // passed over.
    if (builder->kind == MpdEntitySong && value[0] != '\0')
        fillSong(builder, key, keyLength, value, length);
}

// Makes the entity in progress, or null when none is.
MpdEntity *finish(MpdEntityBuilder *builder)
{
    if (builder->kind < 0)
        return nullptr;
    MpdEntity *entity = mpdCreateEntity();
    entity->kind = builder->kind;
    builder->kind = -1;
    if (entity->kind == MpdEntityDirectory) {
        entity->directory = mpdCreateDirectory();
        entity->directory->path = strdup(builder->scratch + builder->texts[TextFile]);
        return entity;
    }
    if (entity->kind == MpdEntityPlaylist) {
        entity->playlist = mpdCreatePlaylistFile();
        entity->playlist->path = strdup(builder->scratch + builder->texts[TextFile]);
        return entity;
    }
    MpdSong *song = allocateSong(builder->used);
    char *texts = (char *)(song + 1);
    memcpy(texts, builder->scratch, builder->used);
    char **fields[SongTextCount];
    songTexts(song, fields);
    for (int i = 0; i < SongTextCount; i++) {
        if (builder->texts[i] != unset)
            *fields[i] = texts + builder->texts[i];
    }
    song->time = builder->time;
    song->pos = builder->pos;
    song->id = builder->id;
    entity->song = song;
    return entity;
}

MpdEntity *takePair(MpdEntityBuilder *builder, const char *key, size_t keyLength, const char *value,
                    size_t length)
{
    if (builder->stopped)
        return nullptr;
    int kind = startKind(key, keyLength);
    if (kind < 0) {
        if (builder->kind < 0) {
            builder->refused = true;
            builder->stopped = true;
            return nullptr;
        }
        fill(builder, key, keyLength, value, length);
        return nullptr;
    }
    MpdEntity *finished = finish(builder);
    begin(builder, kind, key, value, length);
    return finished;
}

} // namespace

MpdEntityBuilder *mpdEntityBuilderNew(void)
{
    MpdEntityBuilder *builder = (MpdEntityBuilder *)malloc(sizeof(MpdEntityBuilder));
    builderInit(builder);
    return builder;
}

void mpdEntityBuilderFree(MpdEntityBuilder *builder)
{
    if (builder == nullptr)
        return;
    builderRelease(builder);
    free(builder);
}

MpdEntity *mpdEntityBuilderPair(MpdEntityBuilder *builder, const char *key, const char *value,
                                size_t valueLength)
{
    return takePair(builder, key, strlen(key), value, valueLength);
}

MpdEntity *mpdEntityBuilderItem(MpdEntityBuilder *builder, const MpdItem *item)
{
    if (item->kind == MpdItemPair)
        return takePair(builder, item->key, item->keyLength, item->value, item->valueLength);
    if (builder->stopped)
        return nullptr;
    // A read that gives no pair ends the entity in progress, and ends the blocking
    // iteration when none was in progress.
    MpdEntity *finished = finish(builder);
    if (finished == nullptr)
        builder->stopped = true;
    return finished;
}

MpdEntity *mpdEntityBuilderEnd(MpdEntityBuilder *builder)
{
    return finish(builder);
}

bool mpdEntityBuilderStopped(const MpdEntityBuilder *builder)
{
    return builder->stopped;
}

const char *mpdEntityBuilderErrorText(const MpdEntityBuilder *builder)
{
    return builder->refused ? "problem parsing song info" : nullptr;
}

int mpdEntityBuilderError(const MpdEntityBuilder *builder, MpdConnection *conn)
{
    const char *text = mpdEntityBuilderErrorText(builder);
    if (text == nullptr)
        return MpdErrNone;
    mpdSetError(conn, MpdErrGeneral, "%s", text);
    return MpdErrGeneral;
}

MpdSong *mpdCreateSong(void)
{
    return allocateSong(0);
}

void mpdReleaseSong(MpdSong *song)
{
    if (song == nullptr)
        return;
    char **texts[SongTextCount];
    songTexts(song, texts);
    for (char **text : texts) {
        if (!packedText(song, *text))
            free(*text);
    }
    free(song);
}

MpdSong *mpdCopySong(const MpdSong *song)
{
    // The source is only read; its field addresses are taken through a non-const view.
    char **from[SongTextCount];
    songTexts(const_cast<MpdSong *>(song), from);
    size_t lengths[SongTextCount];
    size_t total = 0;
    for (int i = 0; i < SongTextCount; i++) {
        lengths[i] = *from[i] != nullptr ? strlen(*from[i]) + 1 : 0;
        total += lengths[i];
    }
    // The copy keeps all its texts in its own allocation, as a song read from an answer.
    MpdSong *copy = allocateSong(total);
    char **to[SongTextCount];
    songTexts(copy, to);
    char *at = (char *)(copy + 1);
    for (int i = 0; i < SongTextCount; i++) {
        if (*from[i] == nullptr)
            continue;
        memcpy(at, *from[i], lengths[i]);
        *to[i] = at;
        at += lengths[i];
    }
    copy->time = song->time;
    copy->pos = song->pos;
    copy->id = song->id;
    return copy;
}

MpdDirectory *mpdCreateDirectory(void)
{
    return (MpdDirectory *)calloc(1, sizeof(MpdDirectory));
}

void mpdReleaseDirectory(MpdDirectory *directory)
{
    if (directory == nullptr)
        return;
    free(directory->path);
    free(directory);
}

MpdDirectory *mpdCopyDirectory(const MpdDirectory *directory)
{
    MpdDirectory *copy = mpdCreateDirectory();
    copy->path = copyText(directory->path);
    return copy;
}

MpdPlaylistFile *mpdCreatePlaylistFile(void)
{
    return (MpdPlaylistFile *)calloc(1, sizeof(MpdPlaylistFile));
}

void mpdReleasePlaylistFile(MpdPlaylistFile *playlist)
{
    if (playlist == nullptr)
        return;
    free(playlist->path);
    free(playlist);
}

MpdPlaylistFile *mpdCopyPlaylistFile(const MpdPlaylistFile *playlist)
{
    MpdPlaylistFile *copy = mpdCreatePlaylistFile();
    copy->path = copyText(playlist->path);
    return copy;
}

MpdEntity *mpdCreateEntity(void)
{
    MpdEntity *entity = (MpdEntity *)malloc(sizeof(MpdEntity));
    entity->kind = 0;
    entity->song = nullptr;
    return entity;
}

void mpdReleaseEntity(MpdEntity *entity)
{
    if (entity == nullptr)
        return;
    // The entry is read by kind; an entry under an unknown kind is not ours to interpret,
    // so it is left alone.
    if (entity->kind == MpdEntityDirectory && entity->directory != nullptr)
        mpdReleaseDirectory(entity->directory);
    else if (entity->kind == MpdEntitySong && entity->song != nullptr)
        mpdReleaseSong(entity->song);
    else if (entity->kind == MpdEntityPlaylist && entity->playlist != nullptr)
        mpdReleasePlaylistFile(entity->playlist);
    free(entity);
}

MpdEntity *mpdNextEntity(MpdConnection *conn)
{
    if (mpdAnswerFinished(conn))
        return nullptr;
    if (conn->currentPair == nullptr) {
        mpdReadElement(conn);
        if (conn->currentPair == nullptr)
            return nullptr;
    }

    MpdEntityBuilder builder;
    builderInit(&builder);
    MpdPair *start = conn->currentPair;
    takePair(&builder, start->key, strlen(start->key), start->value, strlen(start->value));
    if (builder.refused) {
        // The pair stays current, so the caller can see what could not be parsed.
        mpdEntityBuilderError(&builder, conn);
        return nullptr;
    }

    // The start pair is copied; its allocation may serve the pair that starts the next
    // entity. The lines in between are taken straight from the receive buffer, as many as
    // have arrived at a time, and only the last of them becomes a pair.
    conn->currentPair = nullptr;
    MpdPair *spare = start;
    MpdItem item;
    MpdReader reader;
    for (;;) {
        mpdReaderOver(&reader, conn->readBuffer, MpdBufferSize, (size_t)conn->bufferStart,
                      (size_t)conn->bufferFill);
        int kind;
        while ((kind = mpdReaderNext(&reader, &item)) == MpdItemPair &&
               startKind(item.key, item.keyLength) < 0)
            fill(&builder, item.key, item.keyLength, item.value, item.valueLength);
        conn->bufferStart = (int)reader.start;
        if (kind == MpdItemNeedMore) {
            // More bytes are needed: the blocking read waits for them and takes a line.
            if (!mpdReadItem(conn, &item))
                break;
            if (startKind(item.key, item.keyLength) < 0) {
                fill(&builder, item.key, item.keyLength, item.value, item.valueLength);
                continue;
            }
        } else if (kind != MpdItemPair) {
            // No pair: the answer ended, a list_OK was read or the line was refused; the
            // caller finds a failure in the connection.
            mpdTakeItem(conn, &item);
            break;
        }
        // A start key begins the next entity, which the next call gathers.
        mpdSetCurrentPair(conn, &item, spare);
        spare = nullptr;
        break;
    }
    mpdReleasePair(spare);
    MpdEntity *entity = finish(&builder);
    builderRelease(&builder);
    return entity;
}
