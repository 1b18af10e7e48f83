#include "controller/queue/queuerows.h"

int QueueRows::idAt(int row) const
{
    if (row < 0 || row >= count())
        return -1;
    return ids[(size_t)row];
}

bool QueueRows::isLoaded(int row) const
{
    return row >= 0 && row < count() && rowSeconds[(size_t)row] != notLoaded;
}

const QueueRows::Song *QueueRows::songAt(int row) const
{
    return isLoaded(row) ? songById(ids[(size_t)row]) : nullptr;
}

const QueueRows::Song *QueueRows::songById(int id) const
{
    if (id < 0)
        return nullptr;
    auto found = songs.constFind(id);
    return found == songs.constEnd() ? nullptr : &found.value();
}

void QueueRows::clear()
{
    ids.clear();
    rowSeconds.clear();
    rowById.clear();
    songs.clear();
    loaded = 0;
    total = 0;
    recordVersion = -1;
}

void QueueRows::append(const QueueSong &song)
{
    ids.push_back(-1);
    rowSeconds.push_back(notLoaded);
    setSong(count() - 1, song);
}

void QueueRows::resize(int length)
{
    if (length < 0)
        length = 0;
    for (int row = length; row < count(); row++)
        setId(row, -1);
    ids.resize((size_t)length, -1);
    rowSeconds.resize((size_t)length, notLoaded);
}

bool QueueRows::setId(int row, int id)
{
    if (row < 0 || row >= count() || ids[(size_t)row] == id)
        return false;
    unaccount(row);
    const int old = ids[(size_t)row];
    if (old >= 0)
        rowById.remove(old);
    if (id >= 0) {
        const int other = rowById.value(id, -1);
        if (other >= 0) {
            // The song has moved here; its old row holds something not yet known.
            unaccount(other);
            ids[(size_t)other] = -1;
            rowSeconds[(size_t)other] = notLoaded;
        }
        rowById.insert(id, row);
    }
    ids[(size_t)row] = id;
    account(row);
    return true;
}

void QueueRows::setSong(int row, const QueueSong &song)
{
    if (row < 0 || row >= count() || song.id < 0)
        return;
    // What is known of the song changes for the row that holds it now, if any.
    const int holder = rowOf(song.id);
    if (holder >= 0)
        unaccount(holder);
    songs.insert(song.id, Song{song.text, song.artist, song.seconds});
    if (holder >= 0)
        account(holder);
    setId(row, song.id);
}

void QueueRows::pruneSongs()
{
    if (songs.size() <= 2 * (qsizetype)ids.size() + 64)
        return;
    for (auto it = songs.begin(); it != songs.end();) {
        if (rowById.contains(it.key()))
            ++it;
        else
            it = songs.erase(it);
    }
}

void QueueRows::unaccount(int row)
{
    const int seconds = rowSeconds[(size_t)row];
    if (seconds == notLoaded)
        return;
    loaded--;
    if (seconds > 0)
        total -= seconds;
    rowSeconds[(size_t)row] = notLoaded;
}

void QueueRows::account(int row)
{
    const Song *song = songById(ids[(size_t)row]);
    if (song == nullptr)
        return;
    rowSeconds[(size_t)row] = song->seconds;
    loaded++;
    if (song->seconds > 0)
        total += song->seconds;
}
