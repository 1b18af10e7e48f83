/*
 * Asks a web service for one song's lyrics at a time and hands the text on through found(). ask()
 * drops the request before it, builds the address from the base and the song's tags, and sends a
 * GET with limits on time and size. finished() then takes the lyrics out of the JSON, and a
 * failure there ends as an empty text. The member asking holds the one reply whose answer still
 * counts.
 */
#include "controller/lyrics/lyricsweb.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

LyricsWeb::LyricsWeb(QObject *parent) : QObject(parent), network(new QNetworkAccessManager(this)) {}

LyricsWeb::~LyricsWeb()
{
    cancel();
}

void LyricsWeb::setBaseUrl(const QString &url)
{
    // A refused address clears the base, which turns the service off; a request already sent goes
    // on.
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    // Only the web's own schemes: a file or another scheme is never read.
    const QString scheme = parsed.scheme().toLower();
    if (parsed.isValid() && (scheme == "http" || scheme == "https") && !parsed.host().isEmpty())
        base = parsed;
    else
        base = QUrl();
}

QUrl LyricsWeb::requestUrl(const Song &song) const
{
    if (!isOn() || song.title.isEmpty())
        return QUrl();
    QUrl url = base;
    QString path = url.path();
    // A base path of "/lyrics/" becomes "/lyrics/api/get", without a double slash.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/api/get"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("artist_name"), song.artist);
    query.addQueryItem(QStringLiteral("track_name"), song.title);
    query.addQueryItem(QStringLiteral("album_name"), song.album);
    query.addQueryItem(QStringLiteral("duration"), QString::number(song.seconds));
    // Every reserved character of a tag is encoded, so a tag never changes what is asked.
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

void LyricsWeb::cancel()
{
    if (asking != nullptr) {
        QNetworkReply *reply = asking;
        // abort() emits finished(), so the reply is let go and disconnected first: a cancelled
        // request gives no found().
        asking = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void LyricsWeb::ask(const Song &song)
{
    cancel();
    const QUrl url = requestUrl(song);
    if (url.isEmpty()) {
        // Here found() comes before ask() returns, so the receiver must be connected by then.
        emit found(QString());
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(requestMs);
    request.setRawHeader("Accept", "application/json");
    QNetworkReply *reply = network->get(request);
    asking = reply;
    // A slow answer ends at the time limit even while bytes trickle in.
    QTimer::singleShot(requestMs, reply, [reply] { reply->abort(); });
    // The total is -1 while the length is unknown, so the bytes received are checked too. An abort
    // here still reaches finished() and gives an empty text.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > largestAnswer || total > largestAnswer)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
}

void LyricsWeb::finished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != asking)
        return;
    asking = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString text;
    if (reply->error() == QNetworkReply::NoError && status == 200) {
        // One byte past the limit tells a full answer from an oversized one: 524288 bytes pass,
        // 524289 do not.
        const QByteArray body = reply->read(largestAnswer + 1);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(body, &error);
        if (body.size() <= largestAnswer && error.error == QJsonParseError::NoError &&
            document.isObject()) {
            const QJsonObject object = document.object();
            // The synced text scrolls with the song; the plain one stands in without it.
            text = object.value(QStringLiteral("syncedLyrics")).toString();
            // A missing or null value reads as an empty string, so it too falls back to the plain
            // text.
            if (text.trimmed().isEmpty())
                text = object.value(QStringLiteral("plainLyrics")).toString();
        }
    }
    emit found(text);
}
