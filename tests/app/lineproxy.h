// A loopback proxy in front of a real server that counts the command lines each client
// connection sends, in the order the connections came: what a test or a benchmark reads to
// count a real server's commands per connection.
#ifndef KORVO_TESTS_APP_LINEPROXY_H
#define KORVO_TESTS_APP_LINEPROXY_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <vector>

// Listens on a loopback port and, for each client it accepts, opens a second socket to the real
// server, passing bytes both ways unchanged. Bytes from the client are also cut at line feeds into
// that connection's record; the server's answers are not recorded. All of this happens in signal
// handlers, so nothing moves or is counted unless the event loop runs. Records stay after their
// sockets close.
class LineProxy : public QObject
{
public:
    explicit LineProxy(int serverPort) : serverPort(serverPort)
    {
        // No port is given, so the system picks a free one, which port() reports.
        listener.listen(QHostAddress::LocalHost);
        connect(&listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = listener.nextPendingConnection())
                relay(client);
        });
    }
    int port() const { return listener.serverPort(); }

    // The lines each connection sent, the first connection first.
    std::vector<QList<QByteArray>> lines() const
    {
        std::vector<QList<QByteArray>> all;
        for (const auto &connection : connections)
            all.push_back(connection->lines);
        return all;
    }
    int connectionCount() const { return (int)connections.size(); }
    QList<QByteArray> linesOf(int connection) const
    {
        return connection < (int)connections.size() ? connections[connection]->lines
                                                    : QList<QByteArray>();
    }
    void clear()
    {
        // Records are emptied, not removed: relay()'s handlers hold pointers to them, and
        // connection indexes stay the same. A half-received line survives and counts once
        // completed.
        for (const auto &connection : connections)
            connection->lines.clear();
    }

private:
    struct Connection {
        QByteArray unfinished;
        QList<QByteArray> lines;
    };

    void relay(QTcpSocket *client)
    {
        // As a child of the client socket, this one is deleted along with it.
        auto *server = new QTcpSocket(client);
        server->connectToHost(QHostAddress::LocalHost, (quint16)serverPort);
        connections.push_back(std::make_unique<Connection>());
        Connection *counted = connections.back().get();
        connect(client, &QTcpSocket::readyRead, server, [client, server, counted] {
            const QByteArray bytes = client->readAll();
            server->write(bytes);
            counted->unfinished += bytes;
            int end;
            // A read may end mid-line: "status\npla" records "status", removes 7 bytes and keeps
            // "pla" for the next read.
            while ((end = counted->unfinished.indexOf('\n')) >= 0) {
                counted->lines.append(counted->unfinished.left(end));
                counted->unfinished.remove(0, end + 1);
            }
        });
        connect(server, &QTcpSocket::readyRead, client,
                [client, server] { client->write(server->readAll()); });
        connect(client, &QTcpSocket::disconnected, server, &QTcpSocket::disconnectFromHost);
        connect(server, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }

    QTcpServer listener;
    int serverPort;
    std::vector<std::unique_ptr<Connection>> connections;
};

#endif
