/*
 * Looks up a song's cover in two HTTP steps: a JSON-RPC post that lists the song's images, then a
 * get of the largest one. fetch() starts the first step, imagesAnswered() starts the second, and
 * every ending that is not a cancel goes through finish(), which hands over the bytes or an empty
 * array. One reply and one callback are held at a time, so a new fetch drops the one before it.
 */
#include "controller/covers/coverweb.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "controller/covers/coverimage.h"

// The answer to get_images lists a few addresses; anything much longer is not Mopidy's.
static const qint64 answerByteLimit = 1024 * 1024;

CoverWeb::CoverWeb(QObject *parent) : QObject(parent), network(new QNetworkAccessManager(this))
{
    // The server is on the user's own network: a proxy from the environment would only
    // send the request elsewhere.
    network->setProxy(QNetworkProxy::NoProxy);
}

CoverWeb::~CoverWeb()
{
    cancel();
}

void CoverWeb::setHost(const QString &host)
{
    serverHost = host;
}

void CoverWeb::setPort(int port)
{
    webPort = port;
}

QUrl CoverWeb::baseUrl() const
{
    QUrl url;
    url.setScheme("http");
    url.setHost(serverHost);
    url.setPort(webPort);
    url.setPath("/");
    return url;
}

bool CoverWeb::fetch(const QString &uri, Done done)
{
    // Comes before the checks, so a call that returns false has still dropped the earlier request.
    cancel();
    if (!isEnabled() || uri.isEmpty())
        return false;
    pending = std::move(done);
    askForImages(uri);
    return true;
}

void CoverWeb::cancel()
{
    pending = nullptr;
    if (reply) {
        QNetworkReply *dropped = reply;
        reply = nullptr;
        // Aborting a running reply emits finished at once; without the disconnect, the answer
        // slots would run in the middle of a cancel.
        dropped->disconnect(this);
        dropped->abort();
        dropped->deleteLater();
    }
}

// Watches a request: it ends after the time-out, or as soon as it brings more than `limit`
// bytes.
QNetworkReply *CoverWeb::start(QNetworkReply *started, qint64 limit)
{
    reply = started;
    // The timer is a child of the reply and goes with it. It limits the whole request, not a pause
    // in it, and the abort ends in finished with an error, so a time-out takes the same path as a
    // refusal.
    auto *clock = new QTimer(started);
    clock->setSingleShot(true);
    connect(clock, &QTimer::timeout, started, &QNetworkReply::abort);
    clock->start(timeoutMs);
    connect(started, &QNetworkReply::downloadProgress, started,
            [started, limit](qint64 received, qint64 total) {
                // The total is -1 while the length is unknown, so the bytes received are checked
                // as well.
                if (received > limit || total > limit)
                    started->abort();
            });
    return started;
}

static QNetworkRequest plainRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    // Only the server's own host is asked, so no redirection is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    return request;
}

void CoverWeb::askForImages(const QString &uri)
{
    QUrl url = baseUrl();
    url.setPath("/mopidy/rpc");
    QNetworkRequest request = plainRequest(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QJsonObject params;
    params.insert("uris", QJsonArray{uri});
    QJsonObject call;
    call.insert("jsonrpc", "2.0");
    call.insert("id", 1);
    call.insert("method", "core.library.get_images");
    call.insert("params", params);
    QNetworkReply *asked =
        start(network->post(request, QJsonDocument(call).toJson(QJsonDocument::Compact)),
              answerByteLimit);
    // The answer lists images under the song's URI, so the URI travels with the reply for
    // imageUrl() to look up.
    asked->setProperty("korvoUri", uri);
    connect(asked, &QNetworkReply::finished, this, &CoverWeb::imagesAnswered);
}

static bool answeredWell(QNetworkReply *reply, qint64 limit, QByteArray *body)
{
    // A redirection that is not followed finishes without an error, and only its status, such as
    // 302, tells it from an image.
    if (reply->error() != QNetworkReply::NoError ||
        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        return false;
    *body = reply->readAll();
    return body->size() <= limit;
}

void CoverWeb::imagesAnswered()
{
    // Cleared first, so that isBusy() is already false when the callback runs and start() can
    // store the second request.
    QNetworkReply *answered = reply;
    reply = nullptr;
    if (answered == nullptr)
        return;
    answered->deleteLater();
    QByteArray body;
    if (!answeredWell(answered, answerByteLimit, &body)) {
        finish(QByteArray());
        return;
    }
    const QUrl url = imageUrl(body, answered->property("korvoUri").toString());
    if (!url.isValid()) {
        finish(QByteArray());
        return;
    }
    QNetworkReply *asked = start(network->get(plainRequest(url)), coverByteLimit);
    connect(asked, &QNetworkReply::finished, this, &CoverWeb::imageAnswered);
}

void CoverWeb::imageAnswered()
{
    QNetworkReply *answered = reply;
    reply = nullptr;
    if (answered == nullptr)
        return;
    answered->deleteLater();
    QByteArray body;
    if (!answeredWell(answered, coverByteLimit, &body))
        body.clear();
    finish(body);
}

void CoverWeb::finish(const QByteArray &image)
{
    // Taken out before the call, because the callback may call fetch() again and its new callback
    // must not be overwritten.
    Done done = std::move(pending);
    pending = nullptr;
    if (done)
        done(image);
}

// {"result": {"URI": [{"uri": "/local/….png", "width": 300, "height": 300}, …]}}: the largest
// image, on the same host and port.
QUrl CoverWeb::imageUrl(const QByteArray &answer, const QString &uri) const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(answer, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QUrl();
    const QJsonValue images = document.object().value("result").toObject().value(uri);
    QString best;
    // Starts below zero so that an image without sizes, whose area is 0, can still be chosen; 300
    // by 300 gives 90000 and beats it. Of equal areas the first stays.
    double bestArea = -1;
    for (const QJsonValue &image : images.toArray()) {
        const QJsonObject fields = image.toObject();
        const QString address = fields.value("uri").toString();
        if (address.isEmpty())
            continue;
        const double area = fields.value("width").toDouble() * fields.value("height").toDouble();
        if (area > bestArea) {
            best = address;
            bestArea = area;
        }
    }
    if (best.isEmpty())
        return QUrl();
    const QUrl base = baseUrl();
    // With port 8080, "/local/a.png" becomes port 8080 of the server's host, while a full address
    // keeps its own host and is refused if that differs. A missing port counts as 80 on both
    // sides.
    const QUrl url = base.resolved(QUrl(best));
    if (!url.isValid() || url.scheme() != "http" ||
        url.host().compare(base.host(), Qt::CaseInsensitive) != 0 || url.port(80) != base.port(80))
        return QUrl();
    return url;
}
