// Listening on this device: while the user listens and the server plays, the server's
// stream plays here; it stops when the server pauses or stops, and opens anew when it plays.
#ifndef KORVO_CONTROLLER_LISTENFLOW_H
#define KORVO_CONTROLLER_LISTENFLOW_H

#include <QObject>
#include <QString>

class SleepInhibitor;
class StreamPlayer;

class ListenFlow : public QObject
{
    Q_OBJECT
public:
    ListenFlow(StreamPlayer *player, SleepInhibitor *inhibitor, QObject *parent = nullptr);

    StreamPlayer *player() const { return stream; }

    // "Stream/listen": on, the stream follows the server's play state.
    void setListening(bool on);
    bool isListening() const { return listening; }
    void setAddress(const QString &address);

    // The server's play state as a status read it (an MpdPlayState); MpdStateUnknown when
    // no connection says what the server does.
    void followServer(int playState);

    // Steps the stream's volume on this device by 5 in `direction`; returns the new volume.
    int stepVolume(int direction);

signals:
    void listeningChanged(bool on);
    // What the window's notice says about the stream; an empty text takes it away.
    void notice(const QString &text);

private:
    void apply();

    StreamPlayer *stream;
    SleepInhibitor *inhibitor;
    bool listening = false;
    int serverState = 0;
};

#endif
