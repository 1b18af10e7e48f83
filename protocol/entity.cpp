// Song, directory and stored-playlist records, and the iterator that cuts answers into them.
#include "protocol/internal.h"

#include <cstdlib>
#include <cstring>

const char *const mpdTagNames[MpdTagKindCount] = {
    "Artist",   "Album",     "Title",   "Track", "Name",     "Genre", "Date",
    "Composer", "Performer", "Comment", "Disc",  "Filename", "Any"};

namespace
{

char *copyText(const char *text)
{
    return text == nullptr ? nullptr : strdup(text);
}

enum { SongTextCount = 12 };

// Points `fields` at the twelve text fields of a song, in declaration order, so that
// release and copy treat them alike.
void songTexts(MpdSong *song, char **fields[SongTextCount])
{
    char **all[SongTextCount] = {&song->file,     &song->artist,    &song->title, &song->album,
                                 &song->track,    &song->name,      &song->date,  &song->genre,
                                 &song->composer, &song->performer, &song->disc,  &song->comment};
    memcpy(fields, all, sizeof all);
}

// The keys that begin a new entity; any of them ends the one being gathered. The first
// letter rules out most keys, so a song's own lines cost no comparison here.
bool startsEntity(const char *key)
{
    switch (key[0]) {
    case 'f':
        return strcmp(key, "file") == 0;
    case 'd':
        return strcmp(key, "directory") == 0;
    case 'p':
        return strcmp(key, "playlist") == 0;
    case 'c':
        return strcmp(key, "cpos") == 0;
    default:
        return false;
    }
}

// Stores a text in a field not yet set; the first value of a key wins.
void fillText(char **field, const char *value)
{
    if (*field == nullptr)
        *field = strdup(value);
}

// Stores a number in a field not yet set (-1 counts as not set).
void fillNumber(int *field, const char *value)
{
    if (*field == -1)
        *field = mpdParseInt(value);
}

// Picks the field by the key's first letter, so that a line is compared with at most three
// of the fourteen song keys instead of walking through all of them.
void fillSong(MpdSong *song, const MpdPair *pair)
{
    const char *key = pair->key;
    const char *value = pair->value;
    switch (key[0]) {
    case 'A':
        if (strcmp(key, "Artist") == 0)
            fillText(&song->artist, value);
        else if (strcmp(key, "Album") == 0)
            fillText(&song->album, value);
        break;
    case 'C':
        if (strcmp(key, "Composer") == 0)
            fillText(&song->composer, value);
        else if (strcmp(key, "Comment") == 0)
            fillText(&song->comment, value);
        break;
    case 'D':
        if (strcmp(key, "Date") == 0)
            fillText(&song->date, value);
        else if (strcmp(key, "Disc") == 0)
            fillText(&song->disc, value);
        break;
    case 'G':
        if (strcmp(key, "Genre") == 0)
            fillText(&song->genre, value);
        break;
    case 'I':
        if (strcmp(key, "Id") == 0)
            fillNumber(&song->id, value);
        break;
    case 'N':
        if (strcmp(key, "Name") == 0)
            fillText(&song->name, value);
        break;
    case 'P':
        if (strcmp(key, "Performer") == 0)
            fillText(&song->performer, value);
        else if (strcmp(key, "Pos") == 0)
            fillNumber(&song->pos, value);
        break;
    case 'T':
        if (strcmp(key, "Title") == 0)
            fillText(&song->title, value);
        else if (strcmp(key, "Track") == 0)
            fillText(&song->track, value);
        else if (strcmp(key, "Time") == 0)
            fillNumber(&song->time, value);
        break;
    default:
        break;
    }
}

// Makes the entity that the start pair names, or null for a key that starts none.
MpdEntity *startEntity(const MpdPair *pair)
{
    MpdEntity *entity;
    if (strcmp(pair->key, "file") == 0) {
        entity = mpdCreateEntity();
        entity->kind = MpdEntitySong;
        entity->song = mpdCreateSong();
        entity->song->file = strdup(pair->value);
    } else if (strcmp(pair->key, "directory") == 0) {
        entity = mpdCreateEntity();
        entity->kind = MpdEntityDirectory;
        entity->directory = mpdCreateDirectory();
        entity->directory->path = strdup(pair->value);
    } else if (strcmp(pair->key, "playlist") == 0) {
        entity = mpdCreateEntity();
        entity->kind = MpdEntityPlaylist;
        entity->playlist = mpdCreatePlaylistFile();
        entity->playlist->path = strdup(pair->value);
    } else if (strcmp(pair->key, "cpos") == 0) {
        // The answer of the position/id changes query: a song known only by place and id.
        entity = mpdCreateEntity();
        entity->kind = MpdEntitySong;
        entity->song = mpdCreateSong();
        entity->song->pos = mpdParseInt(pair->value);
    } else {
        entity = nullptr;
    }
    return entity;
}

} // namespace

MpdSong *mpdCreateSong(void)
{
    MpdSong *song = (MpdSong *)calloc(1, sizeof(MpdSong));
    song->time = -1;
    song->pos = -1;
    song->id = -1;
    return song;
}

void mpdReleaseSong(MpdSong *song)
{
    if (song == nullptr)
        return;
    char **texts[SongTextCount];
    songTexts(song, texts);
    for (char **text : texts)
        free(*text);
    free(song);
}

MpdSong *mpdCopySong(const MpdSong *song)
{
    // The source is only read; its field addresses are taken through a non-const view.
    char **from[SongTextCount];
    char **to[SongTextCount];
    MpdSong *copy = mpdCreateSong();
    songTexts(const_cast<MpdSong *>(song), from);
    songTexts(copy, to);
    for (int i = 0; i < SongTextCount; i++)
        *to[i] = copyText(*from[i]);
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
    return (MpdEntity *)calloc(1, sizeof(MpdEntity));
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

    MpdEntity *entity = startEntity(conn->currentPair);
    if (entity == nullptr) {
        // The pair stays current, so the caller can see what could not be parsed.
        mpdSetError(conn, MpdErrGeneral, "problem parsing song info");
        return nullptr;
    }

    for (;;) {
        mpdReadElement(conn);
        const MpdPair *pair = conn->currentPair;
        // No pair: the answer ended, a list_OK was read or reading failed; the caller
        // finds a failure in the connection.
        if (pair == nullptr || startsEntity(pair->key))
            break;
        if (entity->kind == MpdEntitySong && pair->value[0] != '\0')
            fillSong(entity->song, pair);
    }
    return entity;
}
