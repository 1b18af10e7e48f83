// The library browser's orders: names as people sort them in their language, albums by date,
// songs by disc and track, and the letter a name is found under.
#ifndef KORVO_CONTROLLER_BROWSERORDER_H
#define KORVO_CONTROLLER_BROWSERORDER_H

#include <QCollator>
#include <QList>
#include <QString>
#include <QStringList>

#include "controller/browser/browsersong.h"

// One album of an artist, gathered from the artist's songs.
struct BrowserAlbum {
    QString name;
    // The earliest year of its songs, empty when none has one.
    QString year;
    // Its songs in disc and track order.
    QList<BrowserSong> songs;
};

class BrowserOrder
{
public:
    // By the user's locale, case and accents aside: "Émile Roux" between "Charlie Fox" and
    // "Emma Cole".
    BrowserOrder();

    bool less(const QString &a, const QString &b) const;
    // Sorts the names and drops the empty one and repeats.
    void sortNames(QStringList &names) const;
    // Groups the songs by album: albums by year (those without one last), then by name;
    // each album's songs by disc, then track, then file.
    QList<BrowserAlbum> albumsOf(const QList<BrowserSong> &songs) const;
    static void sortSongs(QList<BrowserSong> &songs);
    // The capital letter, without its accent, that the name is found under; "#" for a name
    // that starts with no letter.
    static QString letterOf(const QString &name);

private:
    QCollator collator;
};

#endif
