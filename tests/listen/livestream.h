// A live audio stream over HTTP, as an MPD httpd output sends it: an endless answer of Ogg
// Vorbis with no length, paced at the audio's own rate. It can also answer with a web page,
// and go away and come back on the same port.
#ifndef KORVO_TESTS_LISTEN_LIVESTREAM_H
#define KORVO_TESTS_LISTEN_LIVESTREAM_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

// Makes `seconds` of pink noise as Ogg Vorbis with sox, at a bit rate like a real stream's;
// empty when sox fails.
inline QByteArray makeOggStream(const QString &path, int seconds)
{
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
               QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-C"), QStringLiteral("3"),
               QStringLiteral("-t"), QStringLiteral("ogg"), path, QStringLiteral("synth"),
               QString::number(seconds), QStringLiteral("pinknoise"), QStringLiteral("vol"),
               QStringLiteral("0.05")});
    if (!sox.waitForFinished(60000) || sox.exitCode() != 0)
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

class LiveStream : public QObject
{
public:
    enum class Answer { Stream, WebPage };

    // `audio` is `seconds` long; each listener gets it from its start, a second ahead and then
    // in real time, as a live stream's server buffers a little.
    LiveStream(QByteArray audio, int seconds) : audio(std::move(audio)), seconds(seconds)
    {
        connect(&server, &QTcpServer::newConnection, this, &LiveStream::accept);
        connect(&pace, &QTimer::timeout, this, &LiveStream::send);
        pace.start(50);
    }

    // Listens on `port`, or on any free port when 0; false when it cannot.
    bool listen(quint16 port = 0)
    {
        if (!server.listen(QHostAddress::LocalHost, port))
            return false;
        listenPort = server.serverPort();
        return true;
    }
    // Stops listening and breaks every stream off, as a server that went away.
    void goAway()
    {
        server.close();
        for (Listener &listener : listeners)
            if (listener.socket != nullptr)
                listener.socket->abort();
        listeners.clear();
    }
    void setAnswer(Answer kind) { answer = kind; }

    quint16 port() const { return listenPort; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/stream.ogg").arg(listenPort); }
    // The requests so far: each opening of the stream is one.
    int requests = 0;

private:
    struct Listener {
        QPointer<QTcpSocket> socket;
        QElapsedTimer since;
        qint64 sent = 0;
        bool headerRead = false;
    };

    void accept()
    {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { request(socket); });
        }
    }

    void request(QTcpSocket *socket)
    {
        QByteArray &seen = pending[socket];
        seen += socket->readAll();
        if (!seen.contains("\r\n\r\n"))
            return;
        pending.remove(socket);
        requests++;
        if (answer == Answer::WebPage) {
            const QByteArray page = "<html><body><h1>Hello</h1></body></html>";
            socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                          QByteArray::number(page.size()) + "\r\n\r\n" + page);
            socket->disconnectFromHost();
            return;
        }
        // No length: the answer goes on for as long as the stream does.
        socket->write("HTTP/1.0 200 OK\r\nContent-Type: application/ogg\r\n"
                      "Cache-Control: no-cache\r\n\r\n");
        Listener listener;
        listener.socket = socket;
        listener.since.start();
        listeners.append(listener);
        send();
    }

    void send()
    {
        const double rate = double(audio.size()) / seconds;
        for (Listener &listener : listeners) {
            if (listener.socket == nullptr)
                continue;
            const qint64 due =
                qMin<qint64>(audio.size(), qint64((listener.since.elapsed() / 1000.0 + 1) * rate));
            if (due > listener.sent) {
                listener.socket->write(audio.constData() + listener.sent, due - listener.sent);
                listener.sent = due;
            }
        }
        listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                       [](const Listener &l) { return l.socket == nullptr; }),
                        listeners.end());
    }

    QByteArray audio;
    int seconds;
    QTcpServer server;
    QTimer pace;
    QList<Listener> listeners;
    QHash<QTcpSocket *, QByteArray> pending;
    Answer answer = Answer::Stream;
    quint16 listenPort = 0;
};

#endif
