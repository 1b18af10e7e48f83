/*
 * Sorts names, songs and albums, using a collator for the user's language. Where the collator
 * finds two names equal, plain string comparison decides, so the result does not depend on the
 * input's order. albumsOf() gathers songs into albums, then uses sortSongs() within each and
 * less() between albums of the same year.
 */
#include "controller/browser/browserorder.h"

#include <QHash>
#include <QLocale>
#include <algorithm>

namespace
{

// The C locale's collation is the characters' codes, capitals before every small letter; a
// user who chose no language still reads names as English does.
QLocale collationLocale()
{
    const QLocale locale;
    return locale.language() == QLocale::C ? QLocale(QLocale::English) : locale;
}

} // namespace

BrowserOrder::BrowserOrder() : collator(collationLocale())
{
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Digits compare as numbers: "Volume 2" comes before "Volume 10".
    collator.setNumericMode(true);
}

bool BrowserOrder::less(const QString &a, const QString &b) const
{
    const int order = collator.compare(a, b);
    // Names the collator holds equal keep one order, run after run.
    return order != 0 ? order < 0 : a < b;
}

void BrowserOrder::sortNames(QStringList &names) const
{
    names.removeAll(QString());
    // Sort keys make a list of thousands of names quick to sort.
    QList<QPair<QCollatorSortKey, QString>> keyed;
    keyed.reserve(names.size());
    for (const QString &name : names)
        keyed.append({collator.sortKey(name), name});
    // Text decides between equal keys, so identical names end up side by side, and the loop below
    // can drop repeats by looking at the last name alone. "Abba" and "ABBA" differ as text, so
    // both stay.
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        const int order = a.first.compare(b.first);
        return order != 0 ? order < 0 : a.second < b.second;
    });
    names.clear();
    for (const auto &entry : keyed)
        if (names.isEmpty() || names.last() != entry.second)
            names.append(entry.second);
}

void BrowserOrder::sortSongs(QList<BrowserSong> &songs)
{
    // A missing disc or track is -1 and so comes before the numbered ones.
    std::stable_sort(songs.begin(), songs.end(), [](const BrowserSong &a, const BrowserSong &b) {
        if (a.disc != b.disc)
            return a.disc < b.disc;
        if (a.track != b.track)
            return a.track < b.track;
        return a.file < b.file;
    });
}

QList<BrowserAlbum> BrowserOrder::albumsOf(const QList<BrowserSong> &songs) const
{
    QList<BrowserAlbum> albums;
    // Holds each album's place in the list rather than a pointer, because append can move the
    // elements.
    QHash<QString, int> index;
    for (const BrowserSong &song : songs) {
        auto found = index.constFind(song.album);
        int at;
        if (found == index.constEnd()) {
            at = (int)albums.size();
            index.insert(song.album, at);
            albums.append({song.album, QString(), {}});
        } else {
            at = found.value();
        }
        BrowserAlbum &album = albums[at];
        // With years of four digits, comparing as text is comparing as numbers: of "1999" and
        // "1987" the second is kept.
        if (!song.year.isEmpty() && (album.year.isEmpty() || song.year < album.year))
            album.year = song.year;
        album.songs.append(song);
    }
    for (BrowserAlbum &album : albums)
        sortSongs(album.songs);
    std::stable_sort(albums.begin(), albums.end(),
                     [this](const BrowserAlbum &a, const BrowserAlbum &b) {
                         if (a.year != b.year) {
                             // The years differ, so at most one is empty. Asking whether it is b's
                             // puts the dated album first: "1987", "1999", then the one without a
                             // year.
                             if (a.year.isEmpty() || b.year.isEmpty())
                                 return b.year.isEmpty();
                             return a.year < b.year;
                         }
                         return less(a.name, b.name);
                     });
    return albums;
}

QString BrowserOrder::letterOf(const QString &name)
{
    for (const QChar ch : name) {
        // "(Emma" is found under "E", while a digit or a symbol met first gives "#".
        if (ch.isSpace() || ch.isPunct())
            continue;
        if (!ch.isLetter())
            return QStringLiteral("#");
        // Decomposition splits "É" into "E" and its accent, so the first character is the bare
        // letter.
        const QString base = QString(ch).normalized(QString::NormalizationForm_D);
        return base.left(1).toUpper();
    }
    return QStringLiteral("#");
}
