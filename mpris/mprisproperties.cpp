/*
 * Turns a snapshot of the server into the values the Player interface shows, and finds which of
 * them differ between two such sets. of() works from its argument alone and takes the song's
 * details from metadataOf(), and changedSince() compares two results. The service keeps the latest
 * result, answers reads from it and announces the difference.
 */
#include "mpris/mprisproperties.h"

#include <QDBusObjectPath>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace
{

// A file name with a scheme ("http://…", Mopidy's "local:track:…") is a URI already; a path
// in the server's music folder becomes a relative reference.
QString urlOf(const QString &file)
{
    // Built once and kept for later calls. A slash cannot be part of the match, so the colon in
    // "Live/Part: One.flac" does not make it a URI.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (scheme.match(file).hasMatch())
        return file;
    // Slashes stay as they are, so folders remain path segments: "One/03 Song.flac" becomes
    // "One/03%20Song.flac".
    return QString::fromLatin1(QUrl::toPercentEncoding(file, "/"));
}

QVariantMap metadataOf(const MprisSnapshot &snapshot)
{
    QVariantMap metadata;
    const bool hasTrack = snapshot.connected && snapshot.songId >= 0;
    metadata.insert(QStringLiteral("mpris:trackid"),
                    QVariant::fromValue(MprisProperties::trackId(hasTrack ? snapshot.songId : -1)));
    if (!hasTrack)
        return metadata;
    // Widened before multiplying: 3000 s make 3000000000 µs, more than a 32-bit int holds.
    if (snapshot.length > 0)
        metadata.insert(QStringLiteral("mpris:length"), qlonglong(snapshot.length) * 1000000);
    // A shell shows the title first, so a song without one is named by its file.
    QString title = snapshot.title;
    if (title.isEmpty())
        title = snapshot.file.section(QLatin1Char('/'), -1);
    if (!title.isEmpty())
        metadata.insert(QStringLiteral("xesam:title"), title);
    // MPRIS types the artist as a list of strings, so even a single name is wrapped.
    if (!snapshot.artist.isEmpty())
        metadata.insert(QStringLiteral("xesam:artist"), QStringList{snapshot.artist});
    if (!snapshot.album.isEmpty())
        metadata.insert(QStringLiteral("xesam:album"), snapshot.album);
    if (!snapshot.file.isEmpty())
        metadata.insert(QStringLiteral("xesam:url"), urlOf(snapshot.file));
    if (!snapshot.artPath.isEmpty())
        metadata.insert(QStringLiteral("mpris:artUrl"),
                        QUrl::fromLocalFile(snapshot.artPath).toString(QUrl::FullyEncoded));
    return metadata;
}

} // namespace

// A D-Bus object path may not contain a minus sign, so negative ids need the fixed path.
// MprisService::setPosition() compares a caller's track with this result, so one id must keep
// giving one path.
QDBusObjectPath MprisProperties::trackId(int songId)
{
    if (songId < 0)
        return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    return QDBusObjectPath(QStringLiteral("/org/lumeth/korvo/track/%1").arg(songId));
}

MprisProperties MprisProperties::of(const MprisSnapshot &snapshot)
{
    MprisProperties properties;
    properties.metadata = metadataOf(snapshot);
    // Without a mixer the server plays at its full level, and a shell's slider cannot move it.
    properties.volume = snapshot.volume < 0 ? 1.0 : qMin(snapshot.volume, 100) / 100.0;
    // The Can* flags keep their false defaults here, which makes the service's next(), previous()
    // and seek() do nothing while disconnected.
    if (!snapshot.connected) {
        properties.playbackStatus = QStringLiteral("Stopped");
        return properties;
    }
    const bool running = snapshot.state != MprisSnapshot::State::Stopped;
    switch (snapshot.state) {
    case MprisSnapshot::State::Playing:
        properties.playbackStatus = QStringLiteral("Playing");
        break;
    case MprisSnapshot::State::Paused:
        properties.playbackStatus = QStringLiteral("Paused");
        break;
    case MprisSnapshot::State::Stopped:
        properties.playbackStatus = QStringLiteral("Stopped");
        break;
    }
    properties.canPlay = true;
    properties.canPause = true;
    // The server refuses "next" and "previous" while stopped.
    properties.canGoNext = running;
    properties.canGoPrevious = running;
    // A seek needs an id to address and a known length to be bounded by.
    properties.canSeek = running && snapshot.songId >= 0 && snapshot.length > 0;
    return properties;
}

// The keys must match the property names PlayerAdaptor declares. Position is not among them, since
// it moves with the clock.
QVariantMap MprisProperties::changedSince(const MprisProperties &before) const
{
    QVariantMap changed;
    if (playbackStatus != before.playbackStatus)
        changed.insert(QStringLiteral("PlaybackStatus"), playbackStatus);
    if (metadata != before.metadata)
        changed.insert(QStringLiteral("Metadata"), metadata);
    // Exact comparison is enough: equal percentages give the same quotient.
    if (volume != before.volume)
        changed.insert(QStringLiteral("Volume"), volume);
    if (canGoNext != before.canGoNext)
        changed.insert(QStringLiteral("CanGoNext"), canGoNext);
    if (canGoPrevious != before.canGoPrevious)
        changed.insert(QStringLiteral("CanGoPrevious"), canGoPrevious);
    if (canPlay != before.canPlay)
        changed.insert(QStringLiteral("CanPlay"), canPlay);
    if (canPause != before.canPause)
        changed.insert(QStringLiteral("CanPause"), canPause);
    if (canSeek != before.canSeek)
        changed.insert(QStringLiteral("CanSeek"), canSeek);
    return changed;
}
