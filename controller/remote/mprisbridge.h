// The media player on the session bus, wired to the window: fed from the poll after every
// status read, with its requests sent to the server as the window's own commands.
#ifndef KORVO_CONTROLLER_MPRISBRIDGE_H
#define KORVO_CONTROLLER_MPRISBRIDGE_H

#include <QObject>
#include <QString>
#include <functional>

#include "controller/session/requester.h"

class CommandFlow;
class MprisService;
class ServerState;
class QWidget;
class Session;
struct MprisSnapshot;

class MprisBridge : public QObject
{
    Q_OBJECT
public:
    MprisBridge(Session *session, ServerState *serverState, CommandFlow *commands, QWidget *window,
                QObject *parent = nullptr);

    // Puts the player on the session bus and listens for the system's sleep, with
    // "Remote/pauseOnSuspend" as stored. Without a bus nothing happens and nothing is
    // printed: korvo runs as before.
    void publish();

public slots:
    // "Remote/pauseOnSuspend" as Options changed it.
    void setPauseOnSuspend(bool allowed);
    // The cover of the song now current, as a local file; empty for none. It is shown until
    // another song becomes current.
    void setArtPath(const QString &path);

private slots:
    void statusShown();
    void connected();
    void disconnected();
    void play();
    void pause(bool paused);
    void stop();
    void next();
    void previous();
    void seekBy(int offsetSeconds);
    void seekTo(int songId, int seconds);
    void setVolume(int percent);
    void raiseWindow();
    void quit();

private:
    // The commands the player sends; one the server does not know (ACK 5) is not sent again
    // on the same connection.
    // Sends a command as the window's own: a refusal shows in the notice and keeps the
    // connection. `unknown` runs when the server turned it down as unknown; from then on the
    // command (its word on the wire) is not sent on this connection.
    void send(const char *command, Requester::Sender sender,
              const std::function<void()> &unknown = std::function<void()>());
    // A relative seek as an absolute one, for a server without "seekcur".
    void seekFromStatus(int offsetSeconds);
    void update();
    MprisSnapshot snapshot() const;

    Session *session;
    ServerState *serverState;
    CommandFlow *commands;
    QWidget *window;
    MprisService *service;
    // Set from the first status read after a connect until the connection ends.
    bool statusRead = false;
    // The cover and the song it was given for.
    QString artPath;
    int artSongId = -1;
    QString artFile;
};

#endif
