#include "controller/listen/listenflow.h"

#include "controller/listen/sleepinhibitor.h"
#include "controller/listen/streamplayer.h"
#include "protocol/mpd.h"

ListenFlow::ListenFlow(StreamPlayer *player, SleepInhibitor *inhibitor, QObject *parent)
    : QObject(parent), stream(player), inhibitor(inhibitor)
{
    // The device stays awake exactly while sound comes out.
    connect(stream, &StreamPlayer::playingChanged, this, [this](bool playing) {
        if (playing)
            this->inhibitor->hold();
        else
            this->inhibitor->release();
    });
    connect(stream, &StreamPlayer::trouble, this, &ListenFlow::notice);
    connect(stream, &StreamPlayer::troubleOver, this, [this] { emit notice(QString()); });
}

void ListenFlow::setListening(bool on)
{
    if (listening == on)
        return;
    listening = on;
    apply();
    emit listeningChanged(on);
}

void ListenFlow::setAddress(const QString &address)
{
    stream->setAddress(address);
}

void ListenFlow::followServer(int playState)
{
    if (playState == serverState)
        return;
    serverState = playState;
    apply();
}

int ListenFlow::stepVolume(int direction)
{
    stream->setVolume(stream->volume() + 5 * direction);
    return stream->volume();
}

void ListenFlow::apply()
{
    // A song change needs nothing: the stream goes on. A pause or stop ends it, and the next
    // play opens it anew.
    if (listening && serverState == MpdStatePlay)
        stream->start();
    else
        stream->stop();
}
