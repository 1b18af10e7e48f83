// Lyrics from a web service of the LRCLIB kind, asked only when the user has named one:
// GET URL/api/get?artist_name=…&track_name=…&album_name=…&duration=…, answered with JSON that
// holds "plainLyrics" and "syncedLyrics". Bounded in time and size, without redirects.
#ifndef KORVO_CONTROLLER_LYRICSWEB_H
#define KORVO_CONTROLLER_LYRICSWEB_H

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

class LyricsWeb : public QObject
{
    Q_OBJECT
public:
    // Each request ends after this long, answered or not.
    static const int requestMs = 3000;
    // An answer longer than this is no lyrics.
    static const qint64 largestAnswer = 512 * 1024;

    struct Song {
        QString artist;
        QString title;
        QString album;
        int seconds = 0;
    };

    explicit LyricsWeb(QObject *parent = nullptr);
    ~LyricsWeb() override;

    // The service's address; empty asks nothing.
    void setBaseUrl(const QString &url);
    bool isOn() const { return base.isValid() && !base.isEmpty(); }
    // The request's address for a song, empty when the service is off or the song has no
    // title to ask by.
    QUrl requestUrl(const Song &song) const;

    // Asks for the song's lyrics; found() comes once with the text (the synced one when the
    // service has it), empty when it has none or the answer was not usable. A request under
    // way is dropped.
    void ask(const Song &song);
    void cancel();

signals:
    void found(const QString &text);

private:
    void finished(QNetworkReply *reply);

    QNetworkAccessManager *network;
    QUrl base;
    QPointer<QNetworkReply> asking;
};

#endif
