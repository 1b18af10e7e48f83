// The lyrics of the current song on the now-playing page: from the song's own tags, read on
// the side connection, or from the web service the user named, kept in the cache folder.
#ifndef KORVO_CONTROLLER_LYRICSFLOW_H
#define KORVO_CONTROLLER_LYRICSFLOW_H

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "controller/lyrics/lyricstext.h"
#include "controller/session/answerepoch.h"

class LyricsWeb;
class NowPlayingView;
class PollingFlow;
class Session;
struct RequestResult;

// Asked when the page's "Lyrics" is on, and again when the song changes while it is: first
// `readcomments "URI"` (the tags LYRICS and UNSYNCEDLYRICS), then the web service when
// "Lyrics/webUrl" names one. A server that does not know readcomments is not asked again on
// the connection. Lyrics with times scroll with the song and mark the line sung now; without
// any the page says "No lyrics for this song", whatever went wrong on the way.
class LyricsFlow : public QObject
{
    Q_OBJECT
public:
    LyricsFlow(Session *session, PollingFlow *polling, QObject *parent = nullptr);
    ~LyricsFlow() override;

    // Reads "Lyrics/webUrl" again.
    void reloadSettings();
    // The page that opened, whose lyrics this flow fills while it lives.
    void attach(NowPlayingView *page);
    LyricsWeb *web() const { return service; }
    // Where the web's lyrics are kept.
    static QString cacheFolder();
    // The lyrics shown now, empty while none are.
    const LyricsText &shown() const { return lyrics; }

signals:
    // The lyrics for the current song have been shown, or "No lyrics for this song".
    void lyricsShown();

private:
    void toggled(bool on);
    void statusShown();
    void connectionMade();
    void load();
    void readTags(const AnswerEpoch::Stamp &asked);
    void tagsRead(const QString &text, const RequestResult &result,
                  const AnswerEpoch::Stamp &asked);
    void askWeb(const AnswerEpoch::Stamp &asked);
    void webAnswered(const QString &text);
    void show(const QString &text);
    void follow();
    QString cacheFile() const;

    Session *session;
    PollingFlow *polling;
    LyricsWeb *service;
    QPointer<NowPlayingView> page;
    // The song the lyrics are for, by its file, and the lyrics.
    QString loadedFile;
    LyricsText lyrics;
    // Each load drops the late answers for an earlier song, or an earlier connection.
    AnswerEpoch loads;
    // The load that asked the web service, while its answer is awaited.
    AnswerEpoch::Stamp webFor;
    bool webAsked = false;
    // The song's time between statuses, for the line sung now.
    QElapsedTimer since;
    QTimer scroll;
};

#endif
