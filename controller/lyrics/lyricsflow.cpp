/*
 * Finds the current song's lyrics in its tags, then in a cached file, then at the web service, and
 * shows them on the page. load() starts each round with a new stamp, which goes along through
 * readTags(), tagsRead() and askWeb() so that answers to an earlier round are dropped. show()
 * parses the text and hands over to follow(), which marks the line sung now. Status changes start
 * a new round when the song's file differs from loadedFile, and a timer moves the mark between
 * statuses.
 */
#include "controller/lyrics/lyricsflow.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <memory>

#include "controller/lyrics/lyricsweb.h"
#include "controller/session/connectionsettings.h"
#include "controller/session/session.h"
#include "controller/state/pollingflow.h"
#include "controller/state/serverstate.h"
#include "views/lyricsview.h"
#include "views/nowplayingview.h"

namespace
{

// The longest lyrics kept from tags or the cache: far more than any song has.
const int longestLyrics = 256 * 1024;
// How often the marked line is brought up to date while a song with timed lyrics plays.
const int scrollMs = 250;

// Runs of blanks become one and the ends are trimmed, so tags that differ only in blanks give the
// same request and the same cache name.
QString textOf(const char *text)
{
    return text != nullptr ? QString::fromUtf8(text).simplified() : QString();
}

// The text of `readcomments "URI"`, the URI escaped as the protocol's senders escape it; empty
// for a URI that cannot go on one line.
QByteArray readCommentsLine(const QByteArray &uri)
{
    // A line break inside the URI would end the command early and turn the rest into another
    // command.
    if (uri.contains('\n') || uri.contains('\r'))
        return QByteArray();
    QByteArray escaped;
    for (char c : uri) {
        // A quote or backslash gets a backslash before it: a"b.ogg is sent as "a\"b.ogg".
        if (c == '"' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return "readcomments \"" + escaped + "\"\n";
}

// The lyrics among a file's tags: LYRICS first, UNSYNCEDLYRICS without it.
struct Comments {
    void add(const MpdItem &item)
    {
        if (item.kind != MpdItemPair)
            return;
        // Upper case lets a tag match however the file spells it, such as Lyrics.
        const QByteArray key = QByteArray(item.key).toUpper();
        const QString value =
            QString::fromUtf8(item.value, (int)qMin<size_t>(item.valueLength, longestLyrics));
        // Of a tag that comes several times, the first value that is not empty stays.
        if (key == "LYRICS" && lyrics.isEmpty())
            lyrics = value;
        else if (key == "UNSYNCEDLYRICS" && unsynced.isEmpty())
            unsynced = value;
    }
    // LYRICS holding only blanks counts as missing.
    QString text() const { return lyrics.trimmed().isEmpty() ? unsynced : lyrics; }
    QString lyrics;
    QString unsynced;
};

} // namespace

LyricsFlow::LyricsFlow(Session *session, PollingFlow *polling, QObject *parent)
    : QObject(parent), session(session), polling(polling), service(new LyricsWeb(this)),
      loads(session->side())
{
    scroll.setInterval(scrollMs);
    connect(&scroll, &QTimer::timeout, this, &LyricsFlow::follow);
    connect(service, &LyricsWeb::found, this, &LyricsFlow::webAnswered);
    connect(polling->serverState(), &ServerState::statusChanged, this, &LyricsFlow::statusShown);
    connect(session, &Session::connected, this, &LyricsFlow::connectionMade);
    reloadSettings();
}

LyricsFlow::~LyricsFlow() = default;

void LyricsFlow::reloadSettings()
{
    service->setBaseUrl(readLyricsWebUrl());
    // Another service may have what the last one had not.
    loadedFile.clear();
}

QString LyricsFlow::cacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/lyrics";
}

void LyricsFlow::attach(NowPlayingView *shownPage)
{
    page = shownPage;
    connect(shownPage, &NowPlayingView::lyricsToggled, this, &LyricsFlow::toggled);
}

void LyricsFlow::connectionMade()
{
    // The song may be the same as before the connection, so the name is forgotten to make the next
    // status load its lyrics again.
    loadedFile.clear();
}

void LyricsFlow::toggled(bool on)
{
    if (!on) {
        scroll.stop();
        return;
    }
    load();
}

void LyricsFlow::statusShown()
{
    // Restarted at every status, even with the lyrics off, so that the time is right as soon as
    // they are turned on.
    since.start();
    if (page == nullptr || !page->lyricsButton->isChecked())
        return;
    const MpdSong *song = polling->serverState()->currentSong();
    if ((song != nullptr ? QString::fromUtf8(song->file) : QString()) != loadedFile)
        load();
    else
        follow();
}

void LyricsFlow::load()
{
    // From here on the stamps of earlier loads no longer hold, so their late answers cannot
    // replace this song's lyrics.
    const AnswerEpoch::Stamp asked = loads.renew();
    service->cancel();
    lyrics = LyricsText();
    scroll.stop();
    const MpdSong *song = polling->serverState()->currentSong();
    loadedFile = song != nullptr ? QString::fromUtf8(song->file) : QString();
    if (song == nullptr || !session->isReady()) {
        show(QString());
        return;
    }
    if (page != nullptr)
        page->lyricsView->showReading();
    readTags(asked);
}

void LyricsFlow::readTags(const AnswerEpoch::Stamp &asked)
{
    const QByteArray line = readCommentsLine(loadedFile.toUtf8());
    // A server that refused readcomments as unknown is not asked again on the connection.
    if (!session->side()->knows("readcomments") || line.isEmpty()) {
        askWeb(asked);
        return;
    }
    // Shared by both callbacks, since the tags arrive after this method has returned.
    auto comments = std::make_shared<Comments>();
    session->side()->command(
        line, [comments](const MpdItem &item) { comments->add(item); },
        [this, comments, asked](const RequestResult &result) {
            tagsRead(comments->text(), result, asked);
        });
}

void LyricsFlow::tagsRead(const QString &text, const RequestResult &result,
                          const AnswerEpoch::Stamp &asked)
{
    if (!loads.holds(asked))
        return;
    // Tags whose text parses to no lines count as no lyrics, and the web is tried as after a
    // failed command.
    if (result.ok() && !LyricsText::parse(text).isEmpty()) {
        show(text);
        return;
    }
    askWeb(asked);
}

QString LyricsFlow::cacheFile() const
{
    const MpdSong *song = polling->serverState()->currentSong();
    if (song == nullptr)
        return QString();
    LyricsWeb::Song asked{textOf(song->artist), textOf(song->title), textOf(song->album),
                          song->time};
    // The name is the hash of the whole request URL, so another service or other song details lead
    // to another file, and no character of a tag can end up in the path.
    const QByteArray url = service->requestUrl(asked).toEncoded();
    if (url.isEmpty())
        return QString();
    return cacheFolder() + "/" +
           QString::fromLatin1(QCryptographicHash::hash(url, QCryptographicHash::Sha1).toHex());
}

void LyricsFlow::askWeb(const AnswerEpoch::Stamp &asked)
{
    const QString file = cacheFile();
    if (file.isEmpty()) {
        show(QString());
        return;
    }
    // A cached file that opens settles the matter without a request. Blank answers are not stored,
    // so a song without lyrics is asked for again at its next load.
    QFile kept(file);
    if (kept.open(QIODevice::ReadOnly)) {
        show(QString::fromUtf8(kept.read(longestLyrics)));
        return;
    }
    // Not null here: cacheFile() gives a name only when there is a current song.
    const MpdSong *song = polling->serverState()->currentSong();
    webFor = asked;
    webAsked = true;
    service->ask({textOf(song->artist), textOf(song->title), textOf(song->album), song->time});
}

void LyricsFlow::webAnswered(const QString &text)
{
    // Takes one answer per request, and only while the load that asked is still the latest.
    if (!webAsked || !loads.holds(webFor))
        return;
    webAsked = false;
    const QString file = cacheFile();
    if (!text.trimmed().isEmpty() && !file.isEmpty() && QDir().mkpath(cacheFolder())) {
        // QSaveFile puts the file in place only at commit(), so an interrupted write leaves no
        // half-written lyrics to be read later.
        QSaveFile kept(file);
        if (kept.open(QIODevice::WriteOnly)) {
            kept.write(text.toUtf8().left(longestLyrics));
            kept.commit();
        }
    }
    show(text);
}

void LyricsFlow::show(const QString &text)
{
    lyrics = LyricsText::parse(text);
    if (page != nullptr) {
        if (lyrics.isEmpty()) {
            page->lyricsView->showNone();
        } else {
            QStringList lines;
            for (const LyricsText::Line &line : lyrics.lines)
                lines.append(line.text);
            page->lyricsView->setLines(lines);
        }
    }
    // Marks the line at once and starts the timer if the song plays, or stops it for lyrics
    // without times.
    follow();
    emit lyricsShown();
}

// The line sung now, from the last status's time and how long ago it was shown.
void LyricsFlow::follow()
{
    if (page == nullptr || !lyrics.synced || !page->lyricsButton->isChecked()) {
        scroll.stop();
        return;
    }
    const MpdStatus &status = polling->serverState()->status();
    // The status counts whole seconds, so the time since it came is added while playing: 42 s
    // shown 700 ms ago gives 42700 ms. In a pause the time stands still and nothing is added.
    qint64 ms = (qint64)status.timeElapsed * 1000;
    const bool playing = status.state == MpdStatePlay;
    if (playing && since.isValid())
        ms += since.elapsed();
    page->lyricsView->markLine(lyrics.lineAt(ms));
    if (playing && !scroll.isActive())
        scroll.start();
    else if (!playing)
        scroll.stop();
}
