// Covers from Mopidy's web interface, for a server that has neither cover command: the
// song's images by JSON-RPC, then the image itself, from the same host.
#ifndef KORVO_CONTROLLER_COVERWEB_H
#define KORVO_CONTROLLER_COVERWEB_H

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

#include "controller/session/connectionsettings.h"

class QNetworkAccessManager;

class CoverWeb : public QObject
{
    Q_OBJECT
public:
    // Mopidy's HTTP port, the default of the "Covers/webPort" setting.
    static constexpr int defaultPort = defaultCoverWebPort;
    // How long each of the two requests may take.
    static constexpr int defaultTimeoutMs = 2000;

    explicit CoverWeb(QObject *parent = nullptr);
    ~CoverWeb() override;

    // The server's host, as the main connection names it.
    void setHost(const QString &host);
    QString host() const { return serverHost; }
    // The web interface's port; 0 turns the fallback off.
    void setPort(int port);
    int port() const { return webPort; }
    void setTimeout(int ms) { timeoutMs = ms; }
    bool isEnabled() const { return webPort > 0 && webPort < 65536 && !serverHost.isEmpty(); }

    // Called once with the image's bytes, or with none when there is no cover: a refusal,
    // no answer in time, or an answer that is not what Mopidy sends.
    using Done = std::function<void(const QByteArray &image)>;
    // Asks for the song's cover, dropping a request still under way (whose `done` is then
    // never called). Sends nothing and returns false while the fallback is off.
    bool fetch(const QString &uri, Done done);
    // Drops the request under way without calling its `done`.
    void cancel();
    bool isBusy() const { return reply != nullptr; }

private:
    void askForImages(const QString &uri);
    void imagesAnswered();
    void imageAnswered();
    void finish(const QByteArray &image);
    // The image's address from the answer to get_images, invalid when it has none.
    QUrl imageUrl(const QByteArray &answer, const QString &uri) const;
    QUrl baseUrl() const;
    QNetworkReply *start(QNetworkReply *started, qint64 limit);

    QNetworkAccessManager *network;
    QString serverHost;
    int webPort = defaultPort;
    int timeoutMs = defaultTimeoutMs;
    QPointer<QNetworkReply> reply;
    Done pending;
};

#endif
