// The playlist's clear command; the view itself is rebuilt by the polling flow.
#include "controller/window/mainwidget.h"

#include "controller/remote/commandflow.h"

void MainWidget::clearPlaylist()
{
    if (!connected)
        return;
    // The view follows at the next tick, when the server reports the new playlist version.
    commands->original(mpdSendClear);
}
