#include "controller/queue/queuerows.h"

int QueueRows::idAt(int row)
{
    ensureIndex();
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
    return isLoaded(row) ? &rowSongs[(size_t)row] : nullptr;
}

int QueueRows::rowOf(int id)
{
    ensureIndex();
    return rowById.value(id, -1);
}

const QueueRows::Song *QueueRows::songById(int id)
{
    if (id < 0)
        return nullptr;
    const int row = rowOf(id);
    if (isLoaded(row))
        return &rowSongs[(size_t)row];
    auto found = spare.constFind(id);
    return found == spare.constEnd() ? nullptr : &found.value();
}

void QueueRows::clear()
{
    ids.clear();
    rowSeconds.clear();
    rowSongs.clear();
    rowById.clear();
    indexed = true;
    spare.clear();
    loaded = 0;
    total = 0;
    recordVersion = -1;
}

void QueueRows::reserve(int length)
{
    if (length <= count())
        return;
    ids.reserve((size_t)length);
    rowSeconds.reserve((size_t)length);
    rowSongs.reserve((size_t)length);
}

void QueueRows::append(const QueueSong &song)
{
    // A whole read appends every song of the queue to an empty record: no look-up by id per
    // song, the index comes when it is first needed.
    if (song.id >= 0 && (!indexed || (ids.empty() && spare.isEmpty()))) {
        indexed = false;
        ids.push_back(song.id);
        rowSeconds.push_back(song.seconds);
        rowSongs.push_back(Song{song.text, song.artist, song.seconds});
        loaded++;
        if (song.seconds > 0)
            total += song.seconds;
        return;
    }
    const int row = count();
    ids.push_back(-1);
    rowSeconds.push_back(notLoaded);
    rowSongs.emplace_back();
    setSong(row, song);
}

void QueueRows::ensureIndex()
{
    if (indexed)
        return;
    indexed = true;
    rowById.reserve(count());
    for (int row = 0; row < count(); row++) {
        const int id = ids[(size_t)row];
        if (id < 0)
            continue;
        const qsizetype before = rowById.size();
        int &holder = rowById[id];
        if (rowById.size() != before) {
            holder = row;
            continue;
        }
        // An id twice in one answer: the later row holds the song, and the earlier one
        // holds something not known, as appending with the index leaves them.
        const int earlier = holder;
        const int seconds = rowSeconds[(size_t)earlier];
        if (seconds != notLoaded) {
            loaded--;
            if (seconds > 0)
                total -= seconds;
        }
        rowSeconds[(size_t)earlier] = notLoaded;
        rowSongs[(size_t)earlier] = Song();
        ids[(size_t)earlier] = -1;
        holder = row;
    }
}

void QueueRows::resize(int length)
{
    if (length < 0)
        length = 0;
    for (int row = length; row < count(); row++)
        setId(row, -1);
    ids.resize((size_t)length, -1);
    rowSeconds.resize((size_t)length, notLoaded);
    rowSongs.resize((size_t)length);
}

bool QueueRows::setId(int row, int id)
{
    ensureIndex();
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
    spare.insert(song.id, Song{song.text, song.artist, song.seconds});
    if (holder >= 0)
        account(holder);
    setId(row, song.id);
}

void QueueRows::pruneSongs()
{
    // Every spare song is in no row; they go once they outnumber the rows.
    if (spare.size() > (qsizetype)ids.size() + 64)
        spare.clear();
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
    const int id = ids[(size_t)row];
    if (id >= 0)
        spare.insert(id, std::move(rowSongs[(size_t)row]));
    rowSongs[(size_t)row] = Song();
}

void QueueRows::account(int row)
{
    const int id = ids[(size_t)row];
    if (id < 0 || rowSeconds[(size_t)row] != notLoaded)
        return;
    auto found = spare.find(id);
    if (found == spare.end())
        return;
    rowSongs[(size_t)row] = std::move(found.value());
    spare.erase(found);
    const int seconds = rowSongs[(size_t)row].seconds;
    rowSeconds[(size_t)row] = seconds;
    loaded++;
    if (seconds > 0)
        total += seconds;
}
