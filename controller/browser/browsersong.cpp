/*
 * Builds songs and folders from an answer's key and value pairs. A "file" line opens a song, the
 * tags after it fill that song, and a "directory" or "playlist" line closes it. inSong carries
 * this state from one take() to the next, so the items must come in the server's order.
 */
#include "controller/browser/browsersong.h"

#include "controller/session/answeritems.h"

namespace
{

// The number before a "/" ("3/12"), -1 when there is none.
int leadingNumber(const QString &text)
{
    bool ok = false;
    // "7" gives 7; "A1", "-2" and an empty text give -1.
    const int number = text.section(QLatin1Char('/'), 0, 0).trimmed().toInt(&ok);
    return ok && number >= 0 ? number : -1;
}

// Four digits at the start of a date ("1999-05-01", "1999"), empty otherwise.
QString yearOf(const QString &date)
{
    const QString year = date.left(4);
    if (year.size() != 4)
        return QString();
    for (const QChar ch : year)
        if (!ch.isDigit())
            return QString();
    return year;
}

} // namespace

QString BrowserSong::shownTitle() const
{
    if (!title.isEmpty())
        return title;
    const QString path = QString::fromUtf8(file);
    // "Band/Album/01.flac" is shown as "01.flac".
    return path.section(QLatin1Char('/'), -1);
}

void SongItems::take(const MpdItem &item)
{
    if (item.kind != MpdItemPair)
        return;
    if (itemHasKey(item, "file")) {
        songs.append(BrowserSong());
        songs.last().file = itemBytes(item);
        inSong = true;
        return;
    }
    if (itemHasKey(item, "directory")) {
        folders.append(itemBytes(item));
        // Closes the song, so that lines about the folder are not written into the song before it.
        inSong = false;
        return;
    }
    if (itemHasKey(item, "playlist")) {
        inSong = false;
        return;
    }
    if (!inSong)
        return;
    // inSong is set where a song is appended, so last() has an element as long as the caller does
    // not empty songs between items. Below, "duration" replaces what "Time" gave, while "Time"
    // fills only a missing length, so their order does not matter; 215.6 is rounded to 216.
    BrowserSong &song = songs.last();
    // A tag given twice (two artists) keeps its first value.
    if (itemHasKey(item, "Title") && song.title.isEmpty())
        song.title = itemText(item);
    else if (itemHasKey(item, "Artist") && song.artist.isEmpty())
        song.artist = itemText(item);
    else if (itemHasKey(item, "Album") && song.album.isEmpty())
        song.album = itemText(item);
    else if (itemHasKey(item, "Date") && song.year.isEmpty())
        song.year = yearOf(itemText(item));
    else if (itemHasKey(item, "Track") && song.track < 0)
        song.track = leadingNumber(itemText(item));
    else if (itemHasKey(item, "Disc") && song.disc < 0)
        song.disc = leadingNumber(itemText(item));
    else if (itemHasKey(item, "Pos"))
        song.pos = leadingNumber(itemText(item));
    else if (itemHasKey(item, "duration"))
        song.seconds = (long long)(itemText(item).toDouble() + 0.5);
    else if (itemHasKey(item, "Time") && song.seconds < 0)
        song.seconds = leadingNumber(itemText(item));
}
