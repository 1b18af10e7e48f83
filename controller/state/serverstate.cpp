#include "controller/state/serverstate.h"

#include <cstring>

namespace
{

bool sameText(const char *a, const char *b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return std::strcmp(a, b) == 0;
}

// Another song, or the same one with other tags: what a reader of the song shows changes.
bool sameSong(const MpdSong *a, const MpdSong *b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->id == b->id && a->time == b->time && sameText(a->file, b->file) &&
           sameText(a->title, b->title) && sameText(a->artist, b->artist) &&
           sameText(a->album, b->album) && sameText(a->name, b->name) &&
           sameText(a->track, b->track) && sameText(a->date, b->date);
}

} // namespace

ServerState::ServerState(QObject *parent) : QObject(parent) {}

ServerState::~ServerState()
{
    mpdReleaseSong(song);
}

bool ServerState::canSeek() const
{
    const int state = lastStatus.state;
    return (state == MpdStatePlay || state == MpdStatePause) && lastStatus.timeTotal > 0;
}

void ServerState::takeStatus(const MpdStatus &status)
{
    lastStatus = status;
    lastStatus.error = nullptr;
    statusRead = true;
}

void ServerState::takeCurrentSong(const MpdSong *current)
{
    const bool songDiffers = !sameSong(song, current);
    // A fresh copy each tick, so that every field is the last one read.
    mpdReleaseSong(song);
    song = current != nullptr ? mpdCopySong(current) : nullptr;
    const bool versionDiffers = !versionKnown || lastStatus.playlistVersion != lastVersion;
    versionKnown = true;
    lastVersion = lastStatus.playlistVersion;

    if (songDiffers)
        emit songChanged();
    if (versionDiffers)
        emit queueVersionChanged(lastVersion);
    emit statusChanged();
    // What the next tick compares its play state with.
    previousState = lastStatus.state;
}

void ServerState::connectionEnded()
{
    statusRead = false;
    versionKnown = false;
    if (song == nullptr)
        return;
    mpdReleaseSong(song);
    song = nullptr;
    emit songChanged();
}
