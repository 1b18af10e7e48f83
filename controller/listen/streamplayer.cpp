#include "controller/listen/streamplayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>

#include "controller/session/reconnectschedule.h"

StreamPlayer::StreamPlayer(QObject *parent) : QObject(parent), schedule(new ReconnectSchedule(this))
{
    // A stream that breaks again soon after it came back goes on along the schedule; one that
    // played a while starts it afresh.
    healthy.setSingleShot(true);
    healthy.setInterval(healthyMs);
    connect(&healthy, &QTimer::timeout, schedule, &ReconnectSchedule::reset);
    connect(schedule, &ReconnectSchedule::countdown, this, &StreamPlayer::showCountdown);
    connect(schedule, &ReconnectSchedule::due, this, [this] {
        if (wanted)
            open();
    });
}

StreamPlayer::~StreamPlayer()
{
    // The player first: it may still report to this object while it winds down.
    delete player;
}

void StreamPlayer::setAddress(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed == streamAddress)
        return;
    streamAddress = trimmed;
    url = QUrl(streamAddress, QUrl::StrictMode);
    if (wanted) {
        stop();
        start();
    }
}

QString StreamPlayer::addressProblem() const
{
    if (streamAddress.isEmpty())
        return tr("There is no stream address: set it in Options");
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        return tr("The stream address \"%1\" is not a web address such as http://host:8000/")
            .arg(streamAddress);
    return QString();
}

void StreamPlayer::start()
{
    if (wanted)
        return;
    wanted = true;
    schedule->reset();
    const QString problem = addressProblem();
    if (!problem.isEmpty()) {
        // Nothing to retry: only another address mends it.
        troubled = true;
        emit trouble(problem);
        return;
    }
    open();
}

void StreamPlayer::stop()
{
    if (!wanted)
        return;
    wanted = false;
    healthy.stop();
    schedule->stop();
    schedule->reset();
    if (player != nullptr) {
        player->stop();
        // Nothing of this stream is kept for the next start.
        player->setSource(QUrl());
    }
    setPlaying(false);
    if (troubled) {
        troubled = false;
        emit troubleOver();
    }
}

void StreamPlayer::setVolume(int percent)
{
    volumePercent = qBound(0, percent, 100);
    if (output != nullptr)
        output->setVolume(float(volumePercent) / 100.0f);
}

void StreamPlayer::setClock(ReconnectClock *clock)
{
    schedule->setClock(clock);
}

// Made at the first start, so that a user who never listens loads no media framework.
void StreamPlayer::ensurePlayer()
{
    if (player != nullptr)
        return;
    player = new QMediaPlayer(this);
    output = new QAudioOutput(this);
    output->setVolume(float(volumePercent) / 100.0f);
    player->setAudioOutput(output);
    connect(player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) { mediaStatusChanged(int(status)); });
    connect(player, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) { playbackStateChanged(int(state)); });
    connect(player, &QMediaPlayer::positionChanged, this, &StreamPlayer::positionChanged);
    connect(player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error error, const QString &text) {
                errorOccurred(int(error), text);
            });
}

void StreamPlayer::open()
{
    ensurePlayer();
    // A fresh source each time: a live stream resumed from an old buffer would lag behind
    // the server by as long as it was paused.
    player->setSource(QUrl());
    player->setSource(url);
    player->play();
}

void StreamPlayer::mediaStatusChanged(int status)
{
    if (!wanted)
        return;
    switch (QMediaPlayer::MediaStatus(status)) {
    case QMediaPlayer::EndOfMedia:
        // A live stream has no end: the server or the network broke it off.
        broke(QString());
        break;
    case QMediaPlayer::InvalidMedia:
        broke(tr("it is not an audio stream"));
        break;
    default:
        break;
    }
}

// Sound comes out once the position moves: an answer that is no audio stream is "buffered" for
// a moment before the decoder gives up.
void StreamPlayer::positionChanged(qint64 position)
{
    if (!wanted || playing || position <= 0 ||
        player->playbackState() != QMediaPlayer::PlayingState)
        return;
    setPlaying(true);
    healthy.start();
    if (troubled) {
        troubled = false;
        emit troubleOver();
    }
}

void StreamPlayer::playbackStateChanged(int state)
{
    if (!wanted)
        return;
    if (QMediaPlayer::PlaybackState(state) == QMediaPlayer::StoppedState && playing)
        broke(QString());
}

void StreamPlayer::errorOccurred(int error, const QString &text)
{
    if (!wanted || error == QMediaPlayer::NoError)
        return;
    broke(text.isEmpty() ? tr("it cannot be played") : text);
}

void StreamPlayer::broke(const QString &reason)
{
    // A break reported twice (an error, then the stop it causes) waits once.
    if (schedule->isActive())
        return;
    lastReason = reason;
    healthy.stop();
    setPlaying(false);
    player->stop();
    player->setSource(QUrl());
    troubled = true;
    schedule->start();
}

void StreamPlayer::showCountdown(int secondsLeft)
{
    if (!wanted)
        return;
    if (lastReason.isEmpty())
        emit trouble(tr("The stream from %1 was lost. Retrying in %2 s")
                         .arg(streamAddress)
                         .arg(secondsLeft));
    else
        emit trouble(tr("The stream from %1 cannot be played: %2. Retrying in %3 s")
                         .arg(streamAddress, lastReason)
                         .arg(secondsLeft));
}

void StreamPlayer::setPlaying(bool on)
{
    if (playing == on)
        return;
    playing = on;
    emit playingChanged(on);
}
