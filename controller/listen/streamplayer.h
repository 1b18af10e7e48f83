// The server's audio stream played on this device, opened anew at each start and opened
// again on the reconnection schedule when it breaks.
#ifndef KORVO_CONTROLLER_STREAMPLAYER_H
#define KORVO_CONTROLLER_STREAMPLAYER_H

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

class QAudioOutput;
class QMediaPlayer;
class ReconnectClock;
class ReconnectSchedule;

class StreamPlayer : public QObject
{
    Q_OBJECT
public:
    // How long a stream plays before its next break waits from the schedule's start again.
    static const int healthyMs = 10000;

    explicit StreamPlayer(QObject *parent = nullptr);
    ~StreamPlayer() override;

    // The stream's address as the user gave it. An address that is no http or https URL
    // with a host is refused: start() then only says so.
    void setAddress(const QString &address);
    QString address() const { return streamAddress; }
    // Empty for an address start() can open, else the sentence that says why not.
    QString addressProblem() const;

    // Opens the stream anew and plays it, so that nothing buffered before plays; a stream
    // that ends or fails is opened again after 1, 2, 4... s, then every 30 s, until stop().
    void start();
    // Stops playing and retrying, and lets the stream go.
    void stop();
    // True from start() until stop(), retries included.
    bool isWanted() const { return wanted; }
    // True while sound comes out: the stream is open and playing.
    bool isPlaying() const { return playing; }

    // The volume on this device, 0 to 100.
    void setVolume(int percent);
    int volume() const { return volumePercent; }

    // Counts the waits between retries with another clock (a test's).
    void setClock(ReconnectClock *clock);

signals:
    // Sound begins, or ends (a stop, a break, a failure).
    void playingChanged(bool playing);
    // The stream could not be played or broke off: why, in a sentence, and the seconds
    // until it is opened again; the signal comes again each second of the wait.
    void trouble(const QString &text);
    // The stream plays again after trouble, or was stopped: the trouble's words are void.
    void troubleOver();

private:
    void ensurePlayer();
    void open();
    void mediaStatusChanged(int status);
    void playbackStateChanged(int state);
    void positionChanged(qint64 position);
    void errorOccurred(int error, const QString &text);
    // The stream broke off or could not be opened: wait on the schedule, then open it again.
    void broke(const QString &reason);
    void setPlaying(bool on);
    void showCountdown(int secondsLeft);

    QMediaPlayer *player = nullptr;
    QAudioOutput *output = nullptr;
    ReconnectSchedule *schedule;
    QTimer healthy;
    QString streamAddress;
    QUrl url;
    bool wanted = false;
    bool playing = false;
    bool troubled = false;
    int volumePercent = 100;
    // The reason of the last break, shown with each second of the countdown.
    QString lastReason;
};

#endif
