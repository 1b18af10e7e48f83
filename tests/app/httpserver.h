// A small HTTP server for the tests of the covers' web fallback: it records each request and
// answers it with what the test's route gives.
#ifndef KORVO_TESTS_APP_HTTPSERVER_H
#define KORVO_TESTS_APP_HTTPSERVER_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <map>
#include <vector>

// Answers HTTP requests from within the test's own event loop. The bytes of a connection gather in
// a buffer for its socket until the header and the announced body are complete; the request is
// then recorded and handed to the route, whose bytes go out unchanged before the connection
// closes. Routes can build those bytes with httpAnswer(). It all runs on socket signals, so the
// test has to keep the event loop going to get an answer.
struct HttpRequest {
    QByteArray method;
    QByteArray path;
    QByteArray contentType;
    QByteArray body;
};

// Extra headers go in as given, so each has to end with "\r\n"; the blank line follows them.
inline QByteArray httpAnswer(int status, const QByteArray &type, const QByteArray &body,
                             const QByteArray &extraHeaders = QByteArray())
{
    return "HTTP/1.1 " + QByteArray::number(status) + " Whatever\r\nContent-Type: " + type +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" +
           extraHeaders + "\r\n" + body;
}

// Answers each request with what the route gives; an empty answer leaves it unanswered.
class HttpServer : public QObject
{
public:
    using Route = std::function<QByteArray(const HttpRequest &)>;

    explicit HttpServer(Route route) : route(std::move(route))
    {
        // With no port given the system picks a free one, which port() then tells.
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                connections++;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }
    int port() const { return server.serverPort(); }

    std::vector<HttpRequest> requests;
    int connections = 0;

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = buffers[socket];
        buffer += socket->readAll();
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        HttpRequest request;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        // Stays 0 without a Content-Length line, so such a request is complete at its blank line.
        int length = 0;
        for (const QByteArray &line : lines) {
            const QByteArray lower = line.trimmed().toLower();
            if (lower.startsWith("content-length:"))
                length = lower.mid(15).trimmed().toInt();
            // The lowered copy serves only to find the name; the value keeps its case.
            if (lower.startsWith("content-type:"))
                request.contentType = line.trimmed().mid(13).trimmed();
        }
        // The 4 is the blank line's "\r\n\r\n": with headerEnd 60 and length 10, the request is
        // complete at 74 bytes.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        requests.push_back(request);
        const QByteArray answer = route(request);
        if (!answer.isEmpty()) {
            socket->write(answer);
            // Closes only once the written bytes have gone out.
            socket->disconnectFromHost();
        }
    }

    Route route;
    QTcpServer server;
    std::map<QTcpSocket *, QByteArray> buffers;
};

#endif
